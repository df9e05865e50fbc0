#include "binary_file.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "errors.h"

namespace rt {
namespace {

struct ErrnoMapping {
  int system_error;  // errno
  uint32_t runtime_error;
};

// Why the last open attempt was refused -> the error of the open. Every attempt creates the last
// component of the name, so ENOENT means a folder on the way is missing (or the name is empty,
// see open_error). Any reason not listed (EMFILE, ENAMETOOLONG, ELOOP, ...) is 53.
constexpr std::array kOpenErrors = {
    ErrnoMapping{ENOENT, kPathNotFound},       // a folder on the way is missing
    ErrnoMapping{ENOTDIR, kPathNotFound},      // something on the way is not a folder
    ErrnoMapping{EACCES, kPermissionDenied},   // access denied
    ErrnoMapping{EPERM, kPermissionDenied},    // refused by the file's flags or seals
    ErrnoMapping{EISDIR, kPermissionDenied},   // a folder cannot be opened as a file
    ErrnoMapping{EROFS, kPermissionDenied},    // read-only file system
    ErrnoMapping{EBUSY, kPermissionDenied},    // held by the system
    ErrnoMapping{ETXTBSY, kPermissionDenied},  // a running program's file
    ErrnoMapping{ENXIO, kDeviceUnavailable},   // no device, socket, FIFO without a reader
    ErrnoMapping{ENODEV, kDeviceUnavailable},  // no such device
};
static_assert(kOpenErrors.size() == 10);

// Why a positioned read or write was refused -> its error; any reason not listed is 75.
constexpr std::array kTransferErrors = {
    ErrnoMapping{ESPIPE, kBadFileMode},       // the file has no positions (FIFO, socket, tty)
    ErrnoMapping{EINVAL, kBadFileMode},       // the position is beyond what the file allows
    ErrnoMapping{EACCES, kPermissionDenied},  // access denied
    ErrnoMapping{EPERM, kPermissionDenied},   // refused by the file's flags or seals
};
static_assert(kTransferErrors.size() == 4);

template <std::size_t N>
uint32_t map_errno(const std::array<ErrnoMapping, N>& table, int system_error, uint32_t other) {
  const auto row = std::find_if(table.begin(), table.end(), [&](const ErrnoMapping& mapping) {
    return mapping.system_error == system_error;
  });
  return row == table.end() ? other : row->runtime_error;
}

uint32_t open_error(int system_error, const std::string& name) {
  if (system_error == ENOENT && name.empty()) return kFileNotFound;  // no name: no folder missing
  return map_errno(kOpenErrors, system_error, kFileNotFound);
}

uint32_t transfer_error(int system_error) {
  return map_errno(kTransferErrors, system_error, kPathFileAccessError);
}

struct Attempt {
  int access;
  bool readable;
  bool writable;
};

// Tried in this order; the first that the system grants binds the number.
constexpr std::array kAttempts = {
    Attempt{O_RDWR, true, true},
    Attempt{O_RDONLY, true, false},
    Attempt{O_WRONLY, false, true},
};
static_assert(kAttempts.size() == 3);

// Common to every attempt: a missing file is created empty (no O_TRUNC: contents are kept), no
// lock is taken, and opening never waits (a FIFO without a partner, a device) nor makes a
// terminal the controlling one; the descriptor is not inherited by programs started later.
constexpr int kOpenFlags = O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr mode_t kCreateMode = 0666;  // less the umask

// Reads and writes then wait like any others; only the opening must not.
void clear_nonblocking(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
}

// Byte offset of a 1-based position; false for positions before the first byte.
bool offset_of(int64_t position, off_t& offset) {
  if (position < 1) return false;
  offset = static_cast<off_t>(position - 1);
  return true;
}

// Fills `buffer` from `offset` on; it stops early only at the end of the file, leaving the rest
// of `buffer` as it was. Returns 0 or the error of the refusal.
uint32_t read_fully(int descriptor, off_t offset, std::vector<unsigned char>& buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = pread(descriptor, buffer.data() + done, buffer.size() - done,
                              offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return transfer_error(errno);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return 0;
}

// The bytes at `position` into `buffer`, or the error that refuses them.
uint32_t read_at(int descriptor, bool readable, int64_t position,
                 std::vector<unsigned char>& buffer) {
  if (!readable) return kPathFileAccessError;
  off_t offset = 0;
  if (!offset_of(position, offset)) return kBadFileMode;
  return read_fully(descriptor, offset, buffer);
}

// One write of all `length` bytes at `offset`; taking fewer is an error, not a retry.
uint32_t write_at(int descriptor, off_t offset, const void* data, std::size_t length) {
  ssize_t written = 0;
  do {
    written = pwrite(descriptor, data, length, offset);
  } while (written < 0 && errno == EINTR);
  if (written < 0) return transfer_error(errno);
  if (static_cast<std::size_t>(written) < length) return kPathFileAccessError;
  return 0;
}

}  // namespace

FileTable::~FileTable() { close_all(); }

FileTable::OpenFile* FileTable::bound(int number) {
  if (number < 1 || number > kMaxFileNumber) return nullptr;
  OpenFile& file = files_[static_cast<std::size_t>(number)];
  return file.descriptor >= 0 ? &file : nullptr;
}

uint32_t FileTable::open(int number, const std::string& name) {
  if (number < 1 || number > kMaxFileNumber || bound(number) != nullptr) {
    return kBadFileNameOrNumber;
  }
  // The system takes names up to the first NUL; a name with one inside names no file.
  if (name.find('\0') != std::string::npos) return kBadFileNameOrNumber;
  int last_error = 0;
  for (const Attempt& attempt : kAttempts) {
    const int descriptor = ::open(name.c_str(), attempt.access | kOpenFlags, kCreateMode);
    if (descriptor >= 0) {
      clear_nonblocking(descriptor);
      files_[static_cast<std::size_t>(number)] =
          OpenFile{descriptor, attempt.readable, attempt.writable, std::nullopt};
      return 0;
    }
    last_error = errno;
  }
  return open_error(last_error, name);
}

uint32_t FileTable::read(int number, int64_t position, void* data, std::size_t length) {
  OpenFile* file = bound(number);
  if (file == nullptr) return kBadFileNameOrNumber;
  std::vector<unsigned char> buffer(length, 0);  // bytes past the end of the file stay 0
  const uint32_t error = read_at(file->descriptor, file->readable, position, buffer);
  if (error != 0) return error;
  std::copy(buffer.begin(), buffer.end(), static_cast<unsigned char*>(data));
  return 0;
}

uint32_t FileTable::write(int number, int64_t position, const void* data, std::size_t length) {
  OpenFile* file = bound(number);
  if (file == nullptr) return kBadFileNameOrNumber;
  if (!file->writable) return kPathFileAccessError;
  off_t offset = 0;
  if (!offset_of(position, offset)) return kBadFileMode;
  if (file->refused_from && length > 0 &&
      *file->refused_from - position < static_cast<int64_t>(length)) {
    return kPathFileAccessError;  // the write would reach a refused byte
  }
  return write_at(file->descriptor, offset, data, length);
}

void FileTable::refuse_writes_from(int number, int64_t position) {
  OpenFile* file = bound(number);
  if (file == nullptr) return;
  const int64_t first = std::max<int64_t>(position, 1);
  file->refused_from = std::min(file->refused_from.value_or(first), first);
}

void FileTable::close_all() {
  for (OpenFile& file : files_) {
    if (file.descriptor >= 0) ::close(file.descriptor);
    file = OpenFile{};
  }
}

}  // namespace rt
