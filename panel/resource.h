// Resource and control identifiers of the panel, read by panel.rc and the code (and by the
// UI tests' driver, which finds the controls by these numbers).
#pragma once

// Texts (STRINGTABLE, one per language).
#define IDS_WINDOW_TITLE 100
#define IDS_LIBRARY 101
#define IDS_DRIVER 102
#define IDS_DRIVER_SIMULATOR 103
#define IDS_DRIVER_VENDOR 104
#define IDS_SCENARIO 105
#define IDS_SCENARIO_ERRORS 106
#define IDS_SCENARIO_WARNINGS 107
#define IDS_VERSION 108
#define IDS_NO_VERSION 109
#define IDS_INPUTS 110
#define IDS_CODE 111
#define IDS_UNPLUGGED 112
#define IDS_BINARY 113
#define IDS_OUTPUTS 114
#define IDS_SET 115
#define IDS_READ_BACK 116
#define IDS_WARN_DIFFERS 117
#define IDS_WARN_SPAN 118
#define IDS_RELAYS 119
#define IDS_RELAY_NOTE 120
#define IDS_RELAY_RECORDED 121
#define IDS_ON 122
#define IDS_OFF 123
#define IDS_RATE 124
#define IDS_WINDOW 125
#define IDS_FIT 126
#define IDS_PAUSE 127
#define IDS_GO_ON 128
#define IDS_RECORD 129
#define IDS_STOP_RECORD 130
#define IDS_OPEN 131
#define IDS_SAVE_PNG 132
#define IDS_LIVE 133
#define IDS_STATUS_READY 134
#define IDS_STATUS_RECORDING 135
#define IDS_STATUS_OPENED 136
#define IDS_STATUS_SAVED 137
#define IDS_STATUS_POINTER 138
#define IDS_LOAD_FAILED 139
#define IDS_NOT_OURS 140
#define IDS_CANNOT_OPEN 141
#define IDS_CANNOT_WRITE 142
#define IDS_CSV_FILTER 143
#define IDS_PNG_FILTER 144
#define IDS_WAITING 145
#define IDS_OUTPUT_VOLTS_NAME 146
#define IDS_OUTPUT_SLIDER_NAME 147
#define IDS_CHART_NAME 148
#define IDS_PER_SECOND 149
#define IDS_SECONDS 150
#define IDS_POINTS 151
#define IDS_MISSING_EXPORTS 152
#define IDS_SHOW 153
#define IDS_UNPLUGGED_ROW 154
#define IDS_CHART_SHOWN 155  // the chart's accessible name with the time range it shows
#define IDS_MENU_FILE 156
#define IDS_MENU_LIBRARY 157
#define IDS_DLL_FILTER 158
#define IDS_LIBRARY_REFUSED 159  // a library chosen from the menu that cannot be used
#define IDS_NO_LIBRARY 160
#define IDS_GOES_ON 161
#define IDS_RECORDING_STOPPED 162  // a recording that could not be written: where, and why
#define IDS_STATUS_OPENING 163
#define IDS_TOO_LARGE 164  // a record past the largest file the panel opens
#define IDS_NO_MEMORY 165
#define IDS_WARN_NOT_NUMBER 166  // what was typed in a volts box is no number
#define IDS_RATE_NOT_KEPT 700    // the readings fall behind the rate chosen
#define IDS_CLOSE_RECORDING 701  // the window closed while a record is being made
#define IDS_SCENARIO_NONE 180    // the simulator on its built-in inputs
#define IDS_USAGE 182            // the command line: every option and what it takes
#define IDS_OR 183
#define IDS_NEEDS_VALUE 184
#define IDS_BAD_OPTION 185
#define IDS_BAD_RATE 186
#define IDS_BAD_SEPARATOR 187
#define IDS_BINARY_STATE 188   // a binary input's name and state
#define IDS_SCENARIO_KEPT 181  // a scenario changed with errors: its last good version in use

// Controls.
#define IDC_TITLE 1000
#define IDC_DETAIL 1001
#define IDC_LIBRARY 1002
#define IDC_DRIVER 1003
#define IDC_SCENARIO 1004
#define IDC_INPUTS_HEADING 1005
#define IDC_INPUT_SHOW 1010    // + input 0..7: the tick that puts it on the chart
#define IDC_INPUT_SWATCH 1020  // + input: its colour
#define IDC_INPUT_NAME 1030    // + input: sensor code and name
#define IDC_INPUT_VOLTS 1040   // + input
#define IDC_INPUT_POINTS 1050  // + input
#define IDC_BINARY 1060        // + 0..1
#define IDC_OUTPUTS_HEADING 1065
#define IDC_OUTPUT_NAME 1070         // + output 0..1
#define IDC_OUTPUT_SLIDER 1072       // + output: converter points 0..4095
#define IDC_OUTPUT_VOLTS 1074        // + output: a box in volts
#define IDC_OUTPUT_SET 1076          // + output
#define IDC_OUTPUT_POINTS 1078       // + output: the points the slider stands at
#define IDC_OUTPUT_BACK 1080         // + output: the library's read-back
#define IDC_OUTPUT_WARNING 1082      // + output
#define IDC_OUTPUT_VOLTS_LABEL 1086  // + output: names the box in volts
#define IDC_RELAYS_HEADING 1085
#define IDC_RELAY 1090       // + relay 0..3
#define IDC_RELAY_BACK 1094  // + relay
#define IDC_RELAY_NOTE 1098
#define IDC_RATE_LABEL 1100
#define IDC_RATE 1101
#define IDC_WINDOW_LABEL 1102
#define IDC_WINDOW 1103
#define IDC_FIT 1104
#define IDC_PAUSE 1105
#define IDC_RECORD 1106
#define IDC_OPEN 1107
#define IDC_SAVE 1108
#define IDC_LIVE 1109
#define IDC_STATUS 1110
#define IDC_CHART 1111
#define IDC_POINTER 1112       // the time and volts under the mouse pointer
#define IDC_RATE_WARNING 1113  // the rate chosen is not kept

// Shortcuts.
#define IDA_ACCELERATORS 200
#define IDM_PAUSE 300
#define IDM_RECORD 301
#define IDM_OPEN 302
#define IDM_SAVE 303
#define IDM_LIBRARY 304  // choose the library file

// The tools of an experiment (units, cursors and statistics, XY, sharing, about): texts
// 400..599, main-window controls 1120..1199, dialogs and their controls 1200..1299, menu
// items 500..599.
#define IDS_MENU_UNITS 400
#define IDS_MENU_UNIT_VOLTS 401  // "A0: volts..."
#define IDS_MENU_UNIT_OF 402     // "A0: temperature in °C..."
#define IDS_UNITS_TITLE 403
#define IDS_UNITS_QUANTITY 404
#define IDS_UNITS_UNIT 405
#define IDS_UNITS_FORMULA 406
#define IDS_UNITS_A 407
#define IDS_UNITS_B 408
#define IDS_UNITS_NOW 409
#define IDS_UNITS_VOLTS 410
#define IDS_OK 411
#define IDS_CANCEL 412
#define IDS_SCALE_NOT_A_NUMBER 413
#define IDS_SCALE_OUT_OF_RANGE 414
#define IDS_SCALE_ZERO 415
#define IDS_SCALE_MISSING 416
#define IDS_SCALE_CHARACTER 417
#define IDS_SCALE_TOO_LONG 418
#define IDS_UNITS_INPUT 419  // the input the dialog sets, and its sensor
#define IDS_STATUS_UNIT_SET 420
#define IDS_STATUS_UNIT_VOLTS 421
#define IDS_MENU_CHART 422
#define IDS_MENU_CURSORS 423
#define IDS_CURSOR_TIMES 424
#define IDS_CURSOR_HEADER 425
#define IDS_CURSOR_NONE 426
#define IDS_STATUS_CURSORS 427
#define IDS_MENU_X_TIME 428
#define IDS_MENU_X_INPUT 429
#define IDS_MENU_X_OUTPUT 430
#define IDS_X_LABEL 431         // an input or output on the X axis, and its unit
#define IDS_X_OUTPUT_NAME 432   // "output 1"
#define IDS_CHART_SHOWN_XY 433  // the chart's accessible name when it draws XY
#define IDS_STATUS_POINTER_XY 434
#define IDS_STATUS_X_NONE 435  // a record without readings of the channel chosen
#define IDS_MENU_EDIT 436
#define IDS_MENU_COPY_DATA 437
#define IDS_MENU_COPY_PICTURE 438
#define IDS_STATUS_COPIED_DATA 439
#define IDS_STATUS_COPIED_PICTURE 440
#define IDS_CANNOT_COPY 441
#define IDS_NOTHING_TO_COPY 442
#define IDS_LEGEND_ROW 443   // input, sensor, unit
#define IDS_LEGEND_BARE 444  // input, unit (a record: no sensor)
#define IDS_LEGEND_UNIT 445  // quantity, unit
#define IDS_LEGEND_VOLTS 446
#define IDS_LEGEND_X 447
#define IDS_MENU_EXIT 448
#define IDS_MENU_HELP 449
#define IDS_MENU_ABOUT 450
#define IDS_ABOUT 451  // the panel's version, the library's line, the driver's line
#define IDS_ABOUT_TITLE 452

#define IDC_INPUT_VALUE 1120     // + input 0..7: its value in its unit
#define IDC_CURSOR_READOUT 1130  // a child of the chart: the cursors' readout

#define IDD_UNITS 1200
#define IDC_UNITS_INPUT 1201
#define IDC_UNITS_QUANTITY_LABEL 1202
#define IDC_UNITS_QUANTITY 1203
#define IDC_UNITS_UNIT_LABEL 1204
#define IDC_UNITS_UNIT 1205
#define IDC_UNITS_FORMULA 1206
#define IDC_UNITS_A_LABEL 1207
#define IDC_UNITS_A 1208
#define IDC_UNITS_B_LABEL 1209
#define IDC_UNITS_B 1210
#define IDC_UNITS_NOW 1211
#define IDC_UNITS_PROBLEM 1212
#define IDC_UNITS_VOLTS 1213

#define IDM_UNIT 500  // + input 0..7: its unit
#define IDM_CURSORS 510
#define IDM_X_TIME 520
#define IDM_X_INPUT 521   // + input 0..7 on the X axis
#define IDM_X_OUTPUT 529  // + output 0..1 on the X axis

// Records over time (timed and slow records): texts and menu items 600..699, the dialog
// and its controls 1300..1399.
#define IDS_MENU_TIMED_RECORD 600
#define IDS_TR_TITLE 601
#define IDS_TR_FILE 602
#define IDS_TR_BROWSE 603
#define IDS_TR_START 604
#define IDS_TR_START_NOW 605
#define IDS_TR_START_AT 606
#define IDS_TR_START_HINT 607
#define IDS_TR_STOP 608
#define IDS_TR_STOP_NEVER 609
#define IDS_TR_STOP_AFTER 610
#define IDS_TR_STOP_ROWS 611
#define IDS_TR_SECONDS 612
#define IDS_TR_MINUTES 613
#define IDS_TR_HOURS 614
#define IDS_TR_DAYS 615
#define IDS_TR_EVERY 616
#define IDS_TR_EVERY_READING 617
#define IDS_TR_EVERY_SECONDS 618  // "every %1 s"
#define IDS_TR_EVERY_MINUTES 619  // "every %1 min"
#define IDS_TR_SPLIT 620
#define IDS_TR_SPLIT_NEVER 621
#define IDS_TR_SPLIT_DAY 622
#define IDS_TR_SPLIT_SIZE 623
#define IDS_TR_MEGABYTES 624
#define IDS_TR_NOTE 625
#define IDS_TR_RECORD 626
#define IDS_TR_NO_FILE 627
#define IDS_TR_START_NOT_A_TIME 628
#define IDS_TR_START_PAST 629
#define IDS_TR_STOP_NOT_A_NUMBER 630
#define IDS_TR_STOP_TOO_LONG 631
#define IDS_TR_SIZE_NOT_A_NUMBER 632
#define IDS_TR_SIZE_TOO_SMALL 633
#define IDS_STATUS_RECORD_WAITING 634  // a timed record before its start
#define IDS_STATUS_RECORDED 635        // a timed record done, in one file
#define IDS_STATUS_RECORDED_FILES 636  // ... in several

#define IDD_TIMED_RECORD 1300
#define IDC_TR_FILE_LABEL 1301
#define IDC_TR_FILE 1302
#define IDC_TR_BROWSE 1303
#define IDC_TR_START_LABEL 1304
#define IDC_TR_START 1305  // at once, or at the time typed
#define IDC_TR_START_AT 1306
#define IDC_TR_START_HINT 1307
#define IDC_TR_STOP_LABEL 1308
#define IDC_TR_STOP 1309  // never, after a duration, after a count of rows
#define IDC_TR_STOP_VALUE 1310
#define IDC_TR_STOP_UNIT 1311
#define IDC_TR_EVERY_LABEL 1312
#define IDC_TR_EVERY 1313
#define IDC_TR_SPLIT_LABEL 1314
#define IDC_TR_SPLIT 1315  // never, each day, at a size
#define IDC_TR_SIZE 1316
#define IDC_TR_SIZE_UNIT 1317
#define IDC_TR_NOTE 1318
#define IDC_TR_PROBLEM 1319

#define IDM_TIMED_RECORD 600
#define IDM_COPY_DATA 540
#define IDM_COPY_PICTURE 541
#define IDM_EXIT 550
#define IDM_ABOUT 551

// An output sweep: texts and menu items 800..899, its dialog and controls 1400..1499.
#define IDS_MENU_OUTPUTS 800
#define IDS_MENU_SWEEP 801
#define IDS_MENU_SWEEP_STOP 802
#define IDS_SWEEP_TITLE 803
#define IDS_SWEEP_OUTPUT 804
#define IDS_SWEEP_SHAPE 805
#define IDS_SWEEP_STAIRCASE 806
#define IDS_SWEEP_RAMP 807
#define IDS_SWEEP_FROM 808
#define IDS_SWEEP_TO 809
#define IDS_SWEEP_STEP 810
#define IDS_SWEEP_DWELL 811
#define IDS_SWEEP_FILE 812
#define IDS_SWEEP_START 813
#define IDS_SWEEP_STOP 814
#define IDS_SWEEP_CLOSE 815
#define IDS_SWEEP_PLAN 816  // the plan's levels and time
#define IDS_SWEEP_NAME_FROM 817
#define IDS_SWEEP_NAME_TO 818
#define IDS_SWEEP_NAME_STEP 819
#define IDS_SWEEP_NAME_DWELL 820
#define IDS_SWEEP_NOT_A_NUMBER 821
#define IDS_SWEEP_OUTSIDE 822
#define IDS_SWEEP_STEP_ZERO 823
#define IDS_SWEEP_TOO_MANY 824
#define IDS_SWEEP_DWELL_RANGE 825
#define IDS_SWEEP_NO_FILE 826
#define IDS_SWEEP_CANNOT_WRITE 827
#define IDS_SWEEP_STARTING 828
#define IDS_SWEEP_RUNNING 829
#define IDS_SWEEP_DIFFERS 830         // a level's read-back is not the level
#define IDS_SWEEP_ANSWER_DIFFERS 831  // the library's answer to the set is not the level
#define IDS_SWEEP_NO_ANSWER 832
#define IDS_SWEEP_DONE 833
#define IDS_SWEEP_STOPPED 834
#define IDS_SWEEP_NOT_SET 835  // stopped before its first level
#define IDS_SWEEP_WRITE_FAILED 836
#define IDS_SWEEP_HELD 837
#define IDS_SWEEP_DIFFERED 838
#define IDS_SWEEP_LIBRARY_GONE 839

#define IDM_SWEEP 800
#define IDM_SWEEP_STOP 801

#define IDD_SWEEP 1400
#define IDC_SWEEP_OUTPUT_LABEL 1401
#define IDC_SWEEP_OUTPUT 1402
#define IDC_SWEEP_SHAPE_LABEL 1403
#define IDC_SWEEP_SHAPE 1404
#define IDC_SWEEP_FROM_LABEL 1405
#define IDC_SWEEP_FROM 1406
#define IDC_SWEEP_TO_LABEL 1407
#define IDC_SWEEP_TO 1408
#define IDC_SWEEP_STEP_LABEL 1409
#define IDC_SWEEP_STEP 1410
#define IDC_SWEEP_DWELL_LABEL 1411
#define IDC_SWEEP_DWELL 1412
#define IDC_SWEEP_FILE_LABEL 1413
#define IDC_SWEEP_FILE 1414
#define IDC_SWEEP_BROWSE 1415
#define IDC_SWEEP_PLAN 1416
#define IDC_SWEEP_PROBLEM 1417   // why the plan cannot be swept
#define IDC_SWEEP_PROGRESS 1418  // the level reached, or how the sweep ended
#define IDC_SWEEP_WARNING 1419   // a read-back that differs, an interface that does not answer
#define IDC_SWEEP_START 1420
#define IDC_SWEEP_STOP 1421

// Opening records of any size.
#define IDS_STATUS_OPENING_SHARE 1700  // how far the reading of a large record has come
#define IDS_STATUS_OPEN_STOPPED 1701
#define IDS_STATUS_OPENED_WARNING 1702
#define IDS_NOT_A_RECORD_HEAD 1703  // a large file whose first part holds no line end
#define IDS_STATUS_DETAIL 1704      // a part of a large record read again at full resolution

// Triggers and alarms: texts and menu items 900..999, dialogs and their controls 1500..1599.
#define IDS_MENU_TRIGGERS 900
#define IDS_MENU_TRIGGER 901
#define IDS_MENU_ALARM_NONE 902  // "A0: no alarm..."
#define IDS_MENU_ALARM 903       // "A0: alarm above +2.0000 V..."
#define IDS_TRIGGER_TITLE 904
#define IDS_TRIGGER_INPUT 905
#define IDS_TRIGGER_LEVEL 906
#define IDS_TRIGGER_RISING 907
#define IDS_TRIGGER_FALLING 908
#define IDS_TRIGGER_BEFORE 909
#define IDS_TRIGGER_FILE 910
#define IDS_TRIGGER_BROWSE 911
#define IDS_TRIGGER_ARM 912
#define IDS_TRIGGER_DISARM 913
#define IDS_TRIGGER_BAD_INPUT 914
#define IDS_TRIGGER_BAD_LEVEL 915
#define IDS_TRIGGER_BAD_BEFORE 916
#define IDS_TRIGGER_NO_FILE 917
#define IDS_STATUS_ARMED 918
#define IDS_STATUS_TRIGGERED 919
#define IDS_STATUS_DISARMED 920
#define IDS_STATUS_TRIGGER_MARKED 921  // a crossing while a record is being made already
#define IDS_STATUS_ALARM 922
#define IDS_STATUS_ALARM_CLEARED 923
#define IDS_ALARM_TITLE 924
#define IDS_ALARM_ABOVE 925
#define IDS_ALARM_BELOW 926
#define IDS_ALARM_NONE 927
#define IDS_STATUS_ALARM_SET 928
#define IDS_STATUS_ALARM_NONE 929
#define IDS_RISING 930
#define IDS_FALLING 931
#define IDS_ABOVE 932
#define IDS_BELOW 933

#define IDM_TRIGGER 950  // the dialog that arms a triggered record
#define IDM_ALARM 960    // + input 0..7: its alarm level

#define IDD_TRIGGER 1500
#define IDC_TRIGGER_INPUT_LABEL 1501
#define IDC_TRIGGER_INPUT 1502
#define IDC_TRIGGER_LEVEL_LABEL 1503
#define IDC_TRIGGER_LEVEL 1504
#define IDC_TRIGGER_UNIT 1505
#define IDC_TRIGGER_RISING 1506
#define IDC_TRIGGER_FALLING 1507
#define IDC_TRIGGER_BEFORE_LABEL 1508
#define IDC_TRIGGER_BEFORE 1509
#define IDC_TRIGGER_FILE_LABEL 1510
#define IDC_TRIGGER_FILE 1511
#define IDC_TRIGGER_BROWSE 1512
#define IDC_TRIGGER_PROBLEM 1513
#define IDC_TRIGGER_DISARM 1514
#define IDD_ALARM 1520
#define IDC_ALARM_INPUT 1521
#define IDC_ALARM_LEVEL_LABEL 1522
#define IDC_ALARM_LEVEL 1523
#define IDC_ALARM_UNIT 1524
#define IDC_ALARM_ABOVE 1525
#define IDC_ALARM_BELOW 1526
#define IDC_ALARM_PROBLEM 1527
#define IDC_ALARM_NONE 1528
