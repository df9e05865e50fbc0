/*
 * Makes a unique folder with mkdtemp, removes it on destruction, and reads or writes whole binary
 * files.
 */
#include "temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test {

TempFolder::TempFolder(Under under) {
  // With Under::system_tmp, or an unset or empty TMPDIR, the folder goes under P_tmpdir.
  const char* tmpdir = under == Under::tmpdir ? std::getenv("TMPDIR") : nullptr;
  std::string pattern =
      std::string(tmpdir && *tmpdir ? tmpdir : P_tmpdir) + "/cardgame-test-XXXXXX";
  // mkdtemp replaces the six X's in place, so pattern then holds the created folder's path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Owner permissions are added back before removal in case a test took them away; errors are
  // ignored so the destructor cannot throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace test
