// The plain parts of the library's loading: where the driver is looked for, and what kind of
// file a DLL that will not load is.
#include "program_support/dll_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace esao::program_support {
namespace {

TEST(DllFiles, FullPathsDependOnNoCurrentFolderOrDrive) {
  const std::vector<std::pair<std::wstring, bool>> cases = {
      {L"C:\\app", true},    {L"c:/app", true},   {L"D:\\", true}, {L"\\\\server\\share", true},
      {L"//server/s", true}, {L"\\/mixed", true}, {L"C:", false},  {L"C:app", false},
      {L"\\top", false},     {L"/top", false},    {L".", false},   {L"..\\up", false},
      {L"relative", false},  {L"", false},        {L"C", false},   {L"\\", false}};
  for (const auto& [path, full] : cases) {
    EXPECT_EQ(is_full_path(path), full) << std::string(path.begin(), path.end());
  }
}

TEST(DllFiles, TheDriverIsSearchedBesideTheLibraryTheSystemThenThePath) {
  EXPECT_EQ(dll_search_folders(
                L"C:\\app\\lib\\KELDOR_ESAOUSB_FP.dll", L"C:\\windows\\system32", L"C:\\windows\\",
                L"C:\\a;;\"C:\\b c\";.;relative;\\top;D:\\d\\;\\\\srv\\s;\"E:\\q;C:"),
            (std::vector<std::wstring>{L"C:\\app\\lib\\", L"C:\\windows\\system32\\",
                                       L"C:\\windows\\system\\", L"C:\\windows\\", L"C:\\a\\",
                                       L"C:\\b c\\", L"D:\\d\\", L"\\\\srv\\s\\"}));
  // A library named without a folder, no system folders, a PATH of one folder ending in ';'.
  EXPECT_EQ(dll_search_folders(L"KELDOR_ESAOUSB_FP.dll", L"", L"", L"Z:/x/y;"),
            (std::vector<std::wstring>{L"Z:/x/y\\"}));
  EXPECT_EQ(dll_search_folders(L"Z:/kit/KELDOR_ESAOUSB_FP.dll", L"", L"", L""),
            (std::vector<std::wstring>{L"Z:/kit/"}));
  // A folder in quotes is taken without them; quotes alone are no folder.
  EXPECT_EQ(dll_search_folders(L"", L"", L"", L"\"\";\"\\\\a\\b\""),
            (std::vector<std::wstring>{L"\\\\a\\b\\"}));
}

std::string dos_header(uint32_t offset) {
  std::string header(0x40, '\0');
  header[0] = 'M';
  header[1] = 'Z';
  for (int i = 0; i < 4; ++i) header[0x3C + i] = static_cast<char>(offset >> (8 * i) & 0xFF);
  return header;
}

TEST(DllFiles, ThePeHeaderIsWhereTheMzHeaderSays) {
  for (uint32_t offset : {0x80u, 0x1234u, 0x00345678u, 0x9ABCDEF0u}) {
    EXPECT_EQ(pe_header_offset(dos_header(offset)), offset);
    EXPECT_EQ(pe_header_offset(dos_header(offset) + "more"), offset);
  }
  EXPECT_EQ(pe_header_offset(dos_header(0x80).substr(0, 0x3F)), 0u);  // cut short
  EXPECT_EQ(pe_header_offset(""), 0u);
  std::string zm = dos_header(0x80);
  zm[0] = 'Z';
  zm[1] = 'M';
  EXPECT_EQ(pe_header_offset(zm), 0u);
  zm[0] = 'M';
  EXPECT_EQ(pe_header_offset(zm), 0u);  // "MM"
  zm[0] = 'Z';
  zm[1] = 'Z';
  EXPECT_EQ(pe_header_offset(zm), 0u);  // "ZZ"
  EXPECT_EQ(pe_header_offset(std::string(0x40, 'x')), 0u);
}

TEST(DllFiles, ThePeHeaderSaysWhichProcessor) {
  auto header = [](unsigned machine) {
    return std::string("PE\0\0", 4) + static_cast<char>(machine & 0xFF) +
           static_cast<char>(machine >> 8);
  };
  EXPECT_EQ(pe_file_kind(header(0x014C)), WindowsFileKind::kX86);
  EXPECT_EQ(pe_file_kind(header(0x8664)), WindowsFileKind::kX64);
  EXPECT_EQ(pe_file_kind(header(0x01C4)), WindowsFileKind::kOtherProcessor);  // ARM
  EXPECT_EQ(pe_file_kind(header(0xAA64)), WindowsFileKind::kOtherProcessor);  // ARM64
  EXPECT_EQ(pe_file_kind(header(0x4C01)), WindowsFileKind::kOtherProcessor);  // bytes swapped
  EXPECT_EQ(pe_file_kind(header(0x6486)), WindowsFileKind::kOtherProcessor);
  EXPECT_EQ(pe_file_kind(header(0x014C).substr(0, 5)), WindowsFileKind::kNotWindows);
  EXPECT_EQ(pe_file_kind(""), WindowsFileKind::kNotWindows);
  for (const char* signature : {"PE\0\1", "PF\0\0", "QE\0\0", "PE \0"}) {
    EXPECT_EQ(pe_file_kind(std::string(signature, 4) + "\x4C\x01"), WindowsFileKind::kNotWindows)
        << signature;
  }
}

}  // namespace
}  // namespace esao::program_support
