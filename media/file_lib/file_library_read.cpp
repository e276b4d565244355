// FileLibrary: reading, positioning and closing plain files and archive
// entries. Entries share one archive file: it is positioned only when it
// does not already stand where the entry goes on.
#include "media/file_lib/file_library.h"

#include "media/file_lib/pack_open_entry.h"

#include <algorithm>
#include <cstring>


// Reads, seeks and closes what FileLibrary::Open has opened. Read passes archive entries to
// ReadEntry, which reads stored bytes itself or asks the entry's LZSS stream; the stream fetches
// packed bytes through StreamBuffer and StreamSeek. Both ways share one archive file and one
// record of where it stands, which has to be updated with each read or the next entry would go on
// from the wrong place. Plain files use their own stdio file.
uint8_t* PackOpenEntry::StreamBuffer(int32_t size, void* user) {
  auto* e = static_cast<PackOpenEntry*>(user);
  if (size < 0) return nullptr;
  // Zeroed with four spare bytes, so a request that runs past the packed data finds zeros after
  // the real bytes.
  e->io.assign(size_t(size) + 4, 0);
  const uint32_t packedEnd = e->start + e->entry.compressed;
  const uint32_t left = packedEnd > e->streamFilePosition ? packedEnd - e->streamFilePosition : 0;
  // Never reads beyond this entry's packed bytes: with 100 left, a request for 4096 reads 100 and
  // still succeeds.
  const uint32_t n = std::min(uint32_t(size), left);
  if (*e->archivePosition != e->streamFilePosition) {
    if (std::fseek(e->file, long(e->streamFilePosition), SEEK_SET) != 0) return nullptr;
    ++*e->archiveSeeks;
  }
  const size_t got = n ? std::fread(e->io.data(), 1, n, e->file) : 0;
  e->streamFilePosition += uint32_t(got);
  *e->archivePosition = e->streamFilePosition;
  return got == n ? e->io.data() : nullptr;
}

// Moves nothing in the file: it notes the place, and StreamBuffer seeks there when it next reads.
// The offset counts from the start of the packed bytes, and their end is allowed.
uint8_t* PackOpenEntry::StreamSeek(int32_t offset, void* user) {
  auto* e = static_cast<PackOpenEntry*>(user);
  if (offset < 0 || uint32_t(offset) > e->entry.compressed) return nullptr;
  e->streamFilePosition = e->start + uint32_t(offset);
  // Null means failure here, so the buffer must not be empty when its address is returned.
  if (e->io.empty()) e->io.resize(4);
  return e->io.data();
}

// Skips the seek when the file already stands there, as in a run of reads from one stored entry;
// archiveSeeks_ counts the real ones.
bool FileLibrary::PositionArchive(uint32_t position) {
  if (archivePosition_ == position) return true;
  if (std::fseek(archiveFile_.get(), long(position), SEEK_SET) != 0) return false;
  archivePosition_ = position;
  ++archiveSeeks_;
  return true;
}

int32_t FileLibrary::ReadEntry(PackOpenEntry& e, uint8_t* buffer, int32_t count, int32_t* read) {
  // Archive files hold the same bytes in both translation modes here; the
  // mode is followed so that it is known which one the file is in.
  archiveMode_ = e.mode == kFileModeBinary ? kFileModeBinary : kFileModeText;
  uint32_t n = uint32_t(count);
  // Cuts the count to what is left and marks the end only when more was asked for. With 4 bytes
  // left, reading 4 leaves endReached alone and the next read of 1 sets it, much as feof does for
  // plain files.
  if (e.position >= e.end || n > e.end - e.position) {
    n = e.position >= e.end ? 0 : e.end - e.position;
    e.endReached = 1;
  }
  if (!e.stream) {
    if (!PositionArchive(e.position)) return Fail(kFileLibSeekFailed);
    size_t got = 0;
    if (n == 1) {
      const int c = std::fgetc(archiveFile_.get());
      if (c != EOF) {
        buffer[0] = uint8_t(c);
        got = 1;
      }
    } else if (n) {
      got = std::fread(buffer, 1, n, archiveFile_.get());
    }
    e.position += uint32_t(got);
    archivePosition_ += uint32_t(got);
    *read = int32_t(got);
    if (std::ferror(archiveFile_.get())) {
      // The error flag belongs to the shared file, so it is cleared or reads of other entries
      // would fail too. The impossible position makes the next read seek again.
      std::clearerr(archiveFile_.get());
      archivePosition_ = UINT32_MAX;  // unknown after an error
      return Fail(kFileLibReadFailed, 1);
    }
    return 1;
  }
  const int32_t before = e.stream->Position();
  const int32_t r = n ? e.stream->Read(buffer, int32_t(n)) : 0;
  // The stream's own movement gives the number of bytes delivered, so *read and position are right
  // even when it fails part way.
  const int32_t moved = e.stream->Position() - before;
  e.position += uint32_t(moved);
  *read = moved;
  if (r < 0) return Fail(kFileLibStreamFailed);
  return 1;
}

// *read is zeroed before the other checks, so a caller finds 0 there after a refused call. The
// detail of an invalid argument is its position in the call.
int32_t FileLibrary::Read(int32_t handle, void* buffer, int32_t count, int32_t* read) {
  if (!read) return Fail(kFileLibInvalidArgument, 4);
  *read = 0;
  if (!buffer && count > 0) return Fail(kFileLibInvalidArgument, 2);
  if (count < 0) return Fail(kFileLibInvalidArgument, 3);
  Handle* h;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    h = Get(handle);
  }
  if (!h) return Fail(kFileLibInvalidArgument, 1);
  if (h->kind == 0) {
    const size_t got = std::fread(buffer, 1, size_t(count), h->file.get());
    *read = int32_t(got);
    if (std::ferror(h->file.get())) return Fail(kFileLibReadFailed, 1);
    return 1;
  }
  LogLine("Reading %d bytes of file %d", int(count), int(handle));
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return ReadEntry(*h->entry, static_cast<uint8_t*>(buffer), count, read);
}

int32_t FileLibrary::Tell(int32_t handle) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  Handle* h = Get(handle);
  if (!h) return -1;
  if (h->kind == 0) return int32_t(std::ftell(h->file.get()));
  return int32_t(h->entry->position - h->entry->start);
}

// Works in 64 bits so a negative offset can't wrap before the range check. In a 100-byte entry,
// offset 10 from origin 2 goes to 90; an unknown origin goes to the start. The end itself is a
// valid target.
int32_t FileLibrary::SeekEntry(PackOpenEntry& e, int32_t offset, int32_t origin) {
  int64_t target;
  switch (origin) {
    case 0: target = int64_t(e.start) + offset; break;
    case 1: target = int64_t(e.position) + offset; break;
    case 2: target = int64_t(e.start) + e.entry.size - offset; break;  // counted back from the end
    default: target = e.start; break;
  }
  if (target < int64_t(e.start) || target > int64_t(e.end)) return 0;
  if (e.stream) {
    const int32_t r = e.stream->Seek(int32_t(target - e.start), 0);
    if (r < 0) return Fail(kFileLibStreamFailed);
    // The position follows what the stream reports, not what was asked for.
    e.position = e.start + uint32_t(r);
  } else {
    if (!PositionArchive(uint32_t(target))) return 0;
    e.position = uint32_t(target);
  }
  e.endReached = 0;
  return 1;
}

int32_t FileLibrary::Seek(int32_t handle, int32_t offset, int32_t origin) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  Handle* h = Get(handle);
  if (!h) return Fail(kFileLibInvalidArgument, 1);
  if (h->kind == 0) {
    if (origin < 0 || origin > 2) return 0;
    // A plain file's offset goes to fseek unchanged, so going back from the end takes a negative
    // one, unlike in an entry.
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    return std::fseek(h->file.get(), offset, whence) == 0 ? 1 : 0;
  }
  return SeekEntry(*h->entry, offset, origin);
}

int32_t FileLibrary::AtEnd(int32_t handle) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  Handle* h = Get(handle);
  if (!h) return 0;
  if (h->kind == 0) return std::feof(h->file.get()) ? 1 : 0;
  return h->entry->endReached;
}

// An unknown or already closed handle counts as success, so closing twice does no harm while the
// number has not been given out again.
int32_t FileLibrary::Close(int32_t handle) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  Handle* h = Get(handle);
  if (!h) return 1;
  if (h->kind == 1) {
    LogLine("Closing file %d ", int(handle));
    if (h->entry->stream) h->entry->stream->Close();
  }
  handles_[size_t(handle)].reset();
  return 1;
}
