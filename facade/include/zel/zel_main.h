/// @defgroup zel_main zel_main
/// @ingroup zel
/// @brief The program's entry. The engine owns the process's main(): it keeps the command
/// line for the engine's launch-parameter functions and then calls quarn_main, which the program
/// defines once; its return value is the process's exit status.
///
/// @code
/// int quarn_main(int argc, char** argv) {
///   zel::Log::init("game.log");
///   ...
///   zel::Log::close();
///   return 0;
/// }
/// @endcode
///
/// Link the engine's entry library (quarn::main, -lquarn_main) to get that main().
/// @{
#pragma once

/// Defined once by the program: the engine's main() calls it with the command line, and its
/// return value is the process's exit status.
int quarn_main(int argc, char** argv);
/// @}
