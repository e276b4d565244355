// The debug output stream: consistency notes and fatal messages, handed line
// by line to LogHook (by default the platform's debug output).
#pragma once

#include <ostream>
#include <streambuf>

using LogHookFunction = void (*)(const char* line);

// Receives each finished line; null falls back to ForwardToDebugOutput.
extern LogHookFunction LogHook;
void ForwardToDebugOutput(const char* line);

class DebugLineBuffer : public std::streambuf {
 public:
  static constexpr int kCapacity = 1024;
  DebugLineBuffer();
  ~DebugLineBuffer() override;
  // Passes the pending text to the hook.
  void FlushLine();

 protected:
  int_type overflow(int_type c) override;
  int sync() override { return 0; }

 private:
  // One byte more than the capacity, so a line feed in the last byte still
  // has room for its terminator.
  char* buffer_;
  int position_ = 0;
};

class DebugOutputStream : public std::ostream {
 public:
  DebugOutputStream() : std::ostream(&buffer_) {}
  // An unfinished last line is written out, not lost.
  ~DebugOutputStream() override;

 private:
  DebugLineBuffer buffer_;
};

extern DebugOutputStream DebugStream;
