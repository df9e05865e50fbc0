#pragma once
// Real read and write faults at one byte offset: the kernel itself refuses the positioned read or
// write (pread64, pwrite64) of `count` bytes at `offset` with `error`, for the calling thread and
// every thread and process it starts afterwards. A refusal cannot be lifted: make it in a child
// process (run_in_child).
#include <sys/types.h>

#include <cstddef>

namespace test {

enum class Transfer { read, write };

// Throws std::runtime_error when the system takes no such filter.
void refuse_transfer(Transfer transfer, off_t offset, std::size_t count, int error);

}  // namespace test
