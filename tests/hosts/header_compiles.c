/* The host header as a C program sees it, prototypes and pointer types alike, under
 * -pedantic. Nothing here is called: compiling is the check. */
#include "keldor_esaousb_fp.h"

keldor_stdead_fn keldor_header_check_pointer = 0;
