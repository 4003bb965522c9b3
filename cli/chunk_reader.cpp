// Reading an input in chunks, a regular file ahead of its reader and on two
// cores; see chunk_reader.h.
#include "chunk_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "descriptor_transfer.h"

namespace cli {

namespace {

// A regular file of more than one chunk: worth a thread that reads ahead.
// A smaller one is read at once, and a file whose size the kernel does not
// tell (those of /proc) is read as asked.
bool IsLargeRegularFile(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
         status.st_size > static_cast<off_t>(ChunkReader::kChunkBytes);
}

}  // namespace

ChunkReader::ChunkReader(int fd) : fd_(fd) {
  // Read as asked, one buffer serves; the thread and the caller fill all of
  // them in turn.
  slots_[0].buffer = std::make_unique<char[]>(kRoomBefore + kChunkBytes);
  if (!IsLargeRegularFile(fd)) return;
  start_ = lseek(fd, 0, SEEK_CUR);
  if (start_ < 0) return;
  for (Slot& slot : slots_) {
    if (!slot.buffer)
      slot.buffer = std::make_unique<char[]>(kRoomBefore + kChunkBytes);
  }
  try {
    thread_ = std::thread(&ChunkReader::ReadAhead, this);
  } catch (const std::system_error&) {
    // No thread to be had: the chunks are read when asked, as for a pipe.
  }
}

ChunkReader::~ChunkReader() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
  // A later reader of the same open file (a shell's standard input) finds
  // it where this one stopped.
  lseek(fd_, start_ + consumed_, SEEK_SET);
}

void ChunkReader::Fill(Slot& slot, off_t offset, bool whole) {
  slot.size = 0;
  slot.error = 0;
  while (slot.size < kChunkBytes) {
    char* const into = DataOf(slot) + slot.size;
    const std::size_t room = kChunkBytes - slot.size;
    const ssize_t got =
        whole ? fdio::PreadSome(fd_, into, room,
                                offset + static_cast<off_t>(slot.size))
              : fdio::ReadSome(fd_, into, room);
    if (got < 0) {
      // What came before the failure is the chunk; the failure comes next,
      // as a chunk of its own (Next).
      slot.error = errno;
      return;
    }
    if (got == 0) return;
    slot.size += static_cast<std::size_t>(got);
    if (!whole) return;
  }
}

bool ChunkReader::MayClaim() const {
  return !stop_ && !ended_ && claimed_ < released_ + kSlots;
}

void ChunkReader::ReadClaimed(std::unique_lock<std::mutex>& lock) {
  const std::size_t chunk = claimed_++;
  Slot& slot = SlotOf(chunk);
  lock.unlock();
  Fill(slot, start_ + static_cast<off_t>(chunk * kChunkBytes), true);
  lock.lock();
  slot.filled = true;
  // A short chunk is the file's last: none after it is claimed.
  if (slot.size < kChunkBytes || slot.error != 0) ended_ = true;
  changed_.notify_all();
}

void ChunkReader::ReadAhead() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || ended_ || MayClaim(); });
    if (!MayClaim()) return;
    ReadClaimed(lock);
  }
}

ChunkReader::Chunk ChunkReader::Next() {
  const bool threaded = thread_.joinable();
  Slot& slot = threaded ? SlotOf(handedOut_) : slots_[0];
  if (done_) {
    const int error = failedAfter_;
    failedAfter_ = 0;
    return {DataOf(slot), 0, error};
  }
  if (!threaded) {
    Fill(slot, 0, false);
  } else {
    std::unique_lock lock(mutex_);
    // The chunk handed out before is free again.
    if (handedOut_ > 0) {
      SlotOf(handedOut_ - 1).filled = false;
      released_ = handedOut_;
      changed_.notify_all();
    }
    // While the chunk wanted is being read, the caller reads a later one
    // rather than wait: this chunk first, if no one has claimed it yet.
    while (!slot.filled) {
      if (MayClaim()) {
        ReadClaimed(lock);
      } else {
        changed_.wait(lock);
      }
    }
  }
  ++handedOut_;
  consumed_ += static_cast<off_t>(slot.size);
  done_ = slot.size < (threaded ? kChunkBytes : 1) || slot.error != 0;
  if (slot.size == 0) return {DataOf(slot), 0, slot.error};
  failedAfter_ = slot.error;
  return {DataOf(slot), slot.size, 0};
}

}  // namespace cli
