// utils — the engine's core utilities: logging, byte order, files and paths, geometry,
// colour, random numbers, compression, hashing and launch parameters.
//
//   log_init("zarnel.log", LOG_LEVEL_INFO);
//   LOG_INFO("Loaded %u sprites", count);
//   char* text = txtfile_read("notes.txt");   // tracked copy: release with mem_free
//   LOG_ERROR("Unable to open file %s", path); // logs, closes the log, ends the process
//
// Ownership: strings and buffers handed out are tracked allocations (engine/memory.h) owned by
// the caller. Failure: a fatal error is logged at the error level, the log is closed and the
// process ends with exit status 1; nothing here returns an error code for such cases.
#pragma once

#include <cstdarg>
#include <cstdint>

// ---- Logging ----------------------------------------------------------------------------------

using LogLevel = uint32_t;
constexpr LogLevel LOG_LEVEL_ERROR = 0;
constexpr LogLevel LOG_LEVEL_WARNING = 1;
constexpr LogLevel LOG_LEVEL_INFO = 2;

// Opens (creates or truncates) the log and writes "Log initialized". False if it cannot be
// opened; `level` is kept but holds nothing back.
bool log_init(const char* path, LogLevel level);
// Writes "Log closed" and closes the log.
void log_close();
// Formats one message and writes "LEVEL: message" as one line. Error-level lines also go to
// standard error. Messages sent while no log is open are dropped.
void log_send(LogLevel level, const char* format, va_list args);

void LOG_INFO(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LOG_WARNING(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Fatal: writes the error line, closes the log and ends the process with status 1.
[[noreturn]] void LOG_ERROR(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The last step of every fatal error. The default ends the process with std::exit(status);
// tests and fuzz harnesses install one that throws, so fatal paths can run in-process. A
// handler that returns is followed by std::exit. Passing null restores the default.
using FatalExitHandler = void (*)(int status);
void log_set_fatal_exit(FatalExitHandler handler);
// Runs the current fatal-exit handler; used by every path that ends the process on an error.
[[noreturn]] void log_fatal_exit(int status);

// ---- Geometry types ---------------------------------------------------------------------------

struct Vector2 {
  float x, y;
};

// left/top is the corner with the smaller coordinates; nothing enforces right >= left.
struct RectF {
  float left, top, right, bottom;
};

struct Segment {
  Vector2 p1, p2;
};

// ---- Colour types -----------------------------------------------------------------------------

// Packed colour 0xAABBGGRR: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
using Color = uint32_t;

// Hue in turns (0 red, 1/3 green, 2/3 blue), saturation, value and alpha, all in [0, 1].
struct Hsva {
  float h, s, v, a;
};

// ---- Byte order -------------------------------------------------------------------------------
// Conversions between little-endian (every binary format of the engine) and host order.

uint16_t endian_swap2(uint16_t value);
uint32_t endian_swap4(uint32_t value);
