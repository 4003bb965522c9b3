// An input read a chunk at a time into buffers of the reader's own.
//
// A regular file larger than a chunk is read ahead of its reader, a few
// chunks at most, on a thread of its own and by the caller too: a caller
// whose next chunk is still being read reads a later one meanwhile. The
// copying out of the page cache then runs on two cores, which is what it
// takes for the filter to keep up with its pass in the modes that are
// faster than one core copies.
// Anything else (a pipe, a terminal, a device) is read only when asked,
// since a read there may wait for ever and the caller must be able to stop;
// and a read there gives what has arrived, not a whole chunk. Reports
// nothing: a failed read comes back as its errno value.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

namespace cli {

class ChunkReader {
 public:
  // Bytes free in front of every chunk, for the caller to put bytes carried
  // from the chunk before.
  static constexpr std::size_t kRoomBefore = 4;

  // The most a chunk holds.
  static constexpr std::size_t kChunkBytes = 256 * 1024;

  // Starts reading `fd`, which stays the caller's. A regular file is read
  // from its current offset, which is left after the last byte handed out.
  explicit ChunkReader(int fd);
  ~ChunkReader();
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;

  struct Chunk {
    char* data;        // kRoomBefore writable bytes come before it
    std::size_t size;  // 0 at the end of the input
    int error;         // the errno value of a failed read, else 0
  };

  // The next chunk; its buffer is the caller's until the next call. A chunk
  // with an error holds no bytes and ends the input: the chunks before it
  // were read whole.
  Chunk Next();

 private:
  // The chunks read ahead, by the thread and the caller at once, and the
  // one the caller holds.
  static constexpr std::size_t kSlots = 4;

  struct Slot {
    std::unique_ptr<char[]> buffer;
    std::size_t size = 0;
    int error = 0;  // with size 0: the read failed; else it failed after
    bool filled = false;
  };

  static char* DataOf(Slot& slot) { return slot.buffer.get() + kRoomBefore; }
  Slot& SlotOf(std::size_t chunk) { return slots_[chunk % kSlots]; }
  // Reads what has arrived (a pipe), or the chunk at `offset` until it is
  // full, the file ends or a read fails (a regular file, read with pread,
  // which leaves the descriptor's offset to the caller's reading).
  void Fill(Slot& slot, off_t offset, bool whole);
  // With the lock held: whether a chunk may be claimed for reading, its
  // slot free and the file not known to end before it.
  bool MayClaim() const;
  // Claims the next chunk, reads it with the lock released, and marks it
  // filled; returns with the lock held again.
  void ReadClaimed(std::unique_lock<std::mutex>& lock);
  void ReadAhead();

  int fd_;
  Slot slots_[kSlots];
  std::size_t handedOut_ = 0;  // chunks given to the caller
  bool done_ = false;          // the input has ended (or failed)
  int failedAfter_ = 0;        // a failure still to hand out, after bytes

  // With a thread: it and the caller claim the chunks in turn while there
  // is a slot free.
  std::thread thread_;
  off_t start_ = 0;     // the file's offset when reading began
  off_t consumed_ = 0;  // bytes handed out
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t released_ = 0;  // chunks the caller has given back
  std::size_t claimed_ = 0;   // chunks claimed for reading
  bool ended_ = false;        // a chunk read was short or failed
  bool stop_ = false;
};

}  // namespace cli
