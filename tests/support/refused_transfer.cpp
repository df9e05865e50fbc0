/*
 * Installs a seccomp filter that makes the kernel fail one positioned read or write, matched by
 * call number, byte count and 64-bit offset, with a chosen errno, while every other system call
 * goes through. Two small helpers build the filter's load and compare instructions, and
 * refuse_transfer assembles them and installs the program with prctl.
 */
#include "refused_transfer.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace test {

namespace {

#if defined(__x86_64__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "refused_transfer: name this machine's audit architecture"
#endif
// The 64-bit offset argument is compared as two 32-bit words, so the low half must be the first
// four bytes of its slot and the high half the next four.
static_assert(std::endian::native == std::endian::little, "argument words: low half first");

// Each argument takes 8 bytes in seccomp_data, so argument 3, the offset, starts 24 bytes past
// args.
constexpr uint32_t argument_low(int index) {
  return static_cast<uint32_t>(offsetof(seccomp_data, args) + 8 * index);
}

constexpr sock_filter load(uint32_t at) { return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, at); }
// Goes on with the next instruction when the loaded word is `value`, else skips `skip` of them.
constexpr sock_filter next_if(uint32_t value, uint8_t skip) {
  // For example, next_if(kArchitecture, 9) sits at index 1, so a mismatch lands on index 11, the
  // allow instruction.
  return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, skip);
}

}  // namespace

void refuse_transfer(Transfer transfer, off_t offset, std::size_t count, int error) {
  // Converting to unsigned first lets the shift below take the high half without sign extension.
  const auto position = static_cast<uint64_t>(offset);
  const uint32_t call = transfer == Transfer::read ? SYS_pread64 : SYS_pwrite64;
  // The arguments: descriptor, buffer, count, offset. Any mismatch jumps to the last line.
  sock_filter filter[] = {
      load(offsetof(seccomp_data, arch)),
      next_if(kArchitecture, 9),
      load(offsetof(seccomp_data, nr)),
      next_if(call, 7),
      load(argument_low(2)),
      next_if(static_cast<uint32_t>(count), 5),
      load(argument_low(3)),
      next_if(static_cast<uint32_t>(position), 3),
      load(argument_low(3) + 4),
      next_if(static_cast<uint32_t>(position >> 32), 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<uint32_t>(error) & 0xFFFF)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  // An unprivileged thread may install a filter only after setting no-new-privileges; otherwise
  // the second prctl fails.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    throw std::runtime_error("the system takes no system-call filter");
  }
}

}  // namespace test
