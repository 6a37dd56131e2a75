// Fixture files for the sound tests, made at test time by sox and oggenc in the current folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/support.h"

// Runs a shell command; fails the current test (and returns false) if it does not succeed.
bool shell(const std::string& command);

// Makes `name` with sox from a synth description, e.g.
// make_sound("a.wav", "-r 44100 -b 16 -c 1", "synth 0.4 sine 300-3000").
bool make_sound(const std::string& name, const std::string& format, const std::string& effects);
// Encodes a WAV file made by make_sound into Ogg Vorbis with oggenc.
bool make_ogg(const std::string& name, const std::string& format, const std::string& effects);

// Last lines of a log file, for comparing whole lines.
std::vector<std::string> log_tail(const std::string& path, size_t count);
// True if some line of the log equals `line`; count_lines gives how many do.
size_t count_lines(const std::string& path, const std::string& line);


// In a child process with its own log ("music.log"): the sound device opened, `path` loaded as
// a stream, played for one update, freed and everything closed again.
testing_support::ChildResult play_stream_in_child(const std::string& path);
