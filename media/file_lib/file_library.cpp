// FileLibrary: setting up, handles, the directory lookup, Open and the log.
#include "media/file_lib/file_library.h"

#include "media/file_lib/pack_open_entry.h"
#include "platform/clock.h"
#include "platform/platform.h"

#include <cstdarg>

// Opens names as plain files or as archive entries and gives out small integer handles for them.
// Open picks the route; OpenEntry splits the name, walks the tree with FindDirectory, looks the
// file up with FindFile and then puts the current directory back. Both lookups are binary
// searches, so they need entries in ComparePackNames order, as the archive reader leaves them.
// lock_ covers the handles and the archive state, logLock_ the log alone.
FileLibrary* GlobalFileLibrary = nullptr;


namespace {

// Milliseconds from the platform clock, or 0 when the platform has none, which makes log times
// read 0.
uint32_t NowMs() {
  platform::Clock* c = platform::Get().clock;
  return c ? uint32_t(c->Counter() * 1000 / c->Frequency()) : 0;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// Slot 0 exists but is never used, so the table has at least two slots: a count of 64 gives 63
// usable handles, a count of 0 or 1 gives one.
FileLibrary::FileLibrary(int handleCount) { handles_.resize(size_t(handleCount < 2 ? 2 : handleCount)); }

// Handles are closed before the log, because Close still writes a line for an archive entry. The
// global pointer is cleared only if it names this library, so another one set since then stays in
// place.
FileLibrary::~FileLibrary() {
  for (size_t h = 1; h < handles_.size(); ++h)
    if (handles_[h]) Close(int32_t(h));
  if (log_) std::fclose(log_);
  if (GlobalFileLibrary == this) GlobalFileLibrary = nullptr;
}

// Reads into a local archive first, so a failure leaves the loaded one as it was. Call it with no
// entry open: open entries keep a pointer to the archive file that this replaces.
bool FileLibrary::LoadArchive(const std::string& path, std::string* reason) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  std::string error;
  PackArchive archive;
  if (!ReadPackArchive(path, archive, error)) {
    if (reason) *reason = error;
    return false;
  }
  platform::InputFile file = platform::OpenInputFile(path, &error);
  if (!file) {
    if (reason) *reason = path + ": " + error;
    return false;
  }
  archive_ = std::move(archive);
  // The old current directory and the stacked ones may point into the tree just replaced, so both
  // start again from the new root.
  current_ = &archive_.root;
  stack_.clear();
  archiveFile_ = std::move(file);
  // The file has just been opened and stands at its start; PositionArchive trusts this number when
  // it decides whether to seek.
  archivePosition_ = 0;
  archiveOn_ = true;
  return true;
}

// Replaces the log in use. If the new file can't be opened, log_ is null and LogLine does nothing.
// Times in the log count from this call.
bool FileLibrary::SetLog(const std::string& path) {
  std::lock_guard<std::mutex> hold(logLock_);
  if (log_) std::fclose(log_);
  log_ = std::fopen(path.c_str(), "a");
  logStart_ = NowMs();
  return log_ != nullptr;
}

void FileLibrary::LogLine(const char* format, ...) {
  std::lock_guard<std::mutex> hold(logLock_);
  if (!log_) return;
  // vsnprintf cuts a longer line at 4096 characters plus the closing zero.
  char text[4097];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(log_, "%8d : %s\n", int(NowMs() - logStart_), text);
  // Flushed line by line, so what was logged reaches the file even if the program stops abruptly.
  std::fflush(log_);
}

// Returns 0 so that callers can write "return Fail(...)" both where a bool and where an int32_t is
// expected.
int32_t FileLibrary::Fail(int32_t code, int32_t detail) {
  lastError_ = code;
  errorDetail_ = detail;
  return 0;
}

// Gives the lowest free slot, so the number of a closed handle is used again. The caller holds
// lock_ until the slot is filled, or two opens could get the same one.
int32_t FileLibrary::FreeHandle() {
  for (size_t h = 1; h < handles_.size(); ++h)
    if (!handles_[h]) return int32_t(h);
  return 0;
}

// Null for numbers outside the table and for slots that are free.
FileLibrary::Handle* FileLibrary::Get(int32_t handle) {
  if (handle <= 0 || size_t(handle) >= handles_.size()) return nullptr;
  return handles_[size_t(handle)].get();
}

bool FileLibrary::PushDirectory() {
  if (stack_.size() >= size_t(kFileLibDirectoryStack)) return Fail(kFileLibStackFull, kFileLibDirectoryStack);
  stack_.push_back(current_);
  return true;
}

bool FileLibrary::PopDirectory() {
  if (stack_.empty()) return Fail(kFileLibStackEmpty);
  current_ = stack_.back();
  stack_.pop_back();
  return true;
}

// Walks `path` (components between separators) from the current directory
// (from the root when it starts with a separator); on success stays in the
// directory reached, else goes back to where it was.
bool FileLibrary::FindDirectory(const std::string& path) {
  // The push saves the starting directory for the way back. With 256 directories already stacked
  // the lookup fails here, before the walk begins.
  if (!PushDirectory()) return false;
  size_t at = 0;
  if (!path.empty() && IsSeparator(path[0])) current_ = &archive_.root;
  while (at < path.size()) {
    while (at < path.size() && IsSeparator(path[at])) ++at;
    size_t end = at;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    // Nothing but separators was left, as after "snd/", so the walk is complete.
    if (end == at) break;
    const std::string name = path.substr(at, end - at);
    at = end;
    const auto& entries = current_->entries;
    size_t lo = 0, hi = entries.size();
    const PackDirectory* found = nullptr;
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      const int c = ComparePackNames(name, entries[mid].name);
      if (c == 0) {
        // Names may repeat (a directory beside a file): look both ways.
        for (size_t i = mid; i < hi && ComparePackNames(name, entries[i].name) == 0 && !found; ++i)
          if (entries[i].flags == kPackEntryDirectory) found = entries[i].directory.get();
        for (size_t i = mid; i-- > lo && ComparePackNames(name, entries[i].name) == 0 && !found;)
          if (entries[i].flags == kPackEntryDirectory) found = entries[i].directory.get();
        break;
      }
      if (c < 0) hi = mid;
      else lo = mid + 1;
    }
    // One missing component undoes the whole walk: the pop puts the starting directory back.
    if (!found) {
      PopDirectory();
      return false;
    }
    current_ = found;
  }
  stack_.pop_back();  // the saved directory is dropped: the walk stays where it got to
  return true;
}

// Looks in the current directory only. The first hit may be a directory of the same name, so the
// neighbours with equal names are tried on both sides before giving up.
const PackFileEntry* FileLibrary::FindFile(const std::string& name) {
  const auto& entries = current_->entries;
  size_t lo = 0, hi = entries.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    const int c = ComparePackNames(name, entries[mid].name);
    if (c == 0) {
      // An entry of that name that is not a file: the search goes on to the right.
      for (size_t i = mid; i < entries.size() && ComparePackNames(name, entries[i].name) == 0; ++i)
        if (entries[i].flags == kPackEntryFile) return &entries[i].file;
      for (size_t i = mid; i-- > 0 && ComparePackNames(name, entries[i].name) == 0;)
        if (entries[i].flags == kPackEntryFile) return &entries[i].file;
      return nullptr;
    }
    if (c < 0) hi = mid;
    else lo = mid + 1;
  }
  return nullptr;
}

// The name goes to the host as it is, and the file is opened before the lock is taken, so entry
// reads don't wait for it.
bool FileLibrary::OpenPlain(const char* name, int32_t* handle) {
  std::string reason;
  platform::InputFile file = platform::OpenInputFile(name, &reason);
  if (!file) return Fail(kFileLibOpenFailed);
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const int32_t h = FreeHandle();
  if (!h) return Fail(kFileLibOutOfMemory);
  auto record = std::make_unique<Handle>();
  record->kind = 0;
  record->file = std::move(file);
  handles_[size_t(h)] = std::move(record);
  *handle = h;
  return true;
}

bool FileLibrary::OpenEntry(const char* name, int32_t* handle, int32_t mode) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!archiveFile_) return Fail(kFileLibOpenFailed);
  // The name's directory part (drive letters are not used here) and file part.
  std::string path(name);
  // "c:\snd\a.wav" loses "c:" and splits into "\snd\" and "a.wav". The directory part keeps its
  // last separator, so "\a.wav" gives "\" and is looked up from the root, not from the current
  // directory.
  if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
  const size_t slash = path.find_last_of("/\\");
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const PackDirectory* saved = current_;
  const PackFileEntry* entry = nullptr;
  int32_t h = 0;
  if (!file.empty() && FindDirectory(directory)) {
    entry = FindFile(file);
    if (entry) h = FreeHandle();
  }
  // FindDirectory stays where it got to, so the current directory is put back whether or not the
  // file was found.
  current_ = saved;
  if (!entry) return Fail(kFileLibOpenFailed);
  if (!h) return Fail(kFileLibOutOfMemory);

  auto open = std::make_unique<PackOpenEntry>();
  open->entry = *entry;
  // Offsets in the directory count from the data base; start is the place in the archive file. end
  // is start plus the unpacked size, so for a compressed entry position and end count unpacked
  // bytes and are not places in the file.
  open->start = archive_.base + entry->offset;
  open->position = open->start;
  open->end = open->start + entry->size;
  open->mode = mode;
  open->owner = this;
  open->file = archiveFile_.get();
  open->archivePosition = &archivePosition_;
  open->archiveSeeks = &archiveSeeks_;
  if (entry->compressed) {
    if (mode != kFileModeBinary) return Fail(kFileLibPackedTextMode);
    // The place in the packed bytes is kept apart from position, since the two advance at
    // different rates.
    open->streamFilePosition = open->start;
    open->stream = std::make_unique<LzssStream>();
    // The callbacks receive the address of this PackOpenEntry. Moving the unique_ptr into the
    // handle later doesn't change that address. A failure in this chain returns before the table
    // is touched, so the slot stays free.
    if (open->stream->Init(kLzssVersion) != 0 ||
        open->stream->SetCallbacks(&PackOpenEntry::StreamBuffer, &PackOpenEntry::StreamSeek, kPackStreamIoSize,
                                   open.get()) != 0 ||
        open->stream->Open(1) < 0)
      return Fail(kFileLibStreamFailed);
  }
  auto record = std::make_unique<Handle>();
  record->kind = 1;
  record->entry = std::move(open);
  handles_[size_t(h)] = std::move(record);
  *handle = h;
  return true;
}

// With the archive off only a plain file is tried; with it on, the archive alone, or after a plain
// file when plainFirst_ is set. If both fail, LastError comes from the archive attempt. The detail
// of an invalid argument is its position in the call.
int32_t FileLibrary::Open(const char* name, int32_t* handle, int32_t mode) {
  if (!name) return Fail(kFileLibInvalidArgument, 1);
  if (!handle) return Fail(kFileLibInvalidArgument, 2);
  bool opened = false;
  if (!archiveOn_ || plainFirst_) opened = OpenPlain(name, handle);
  if (!opened && archiveOn_) opened = OpenEntry(name, handle, mode);
  if (!opened) return 0;
  LogLine("Opening file [%s] in mode %d handle %d\n", name, int(mode), int(*handle));
  return 1;
}
