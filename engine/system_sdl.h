// system_sdl — the platform unit: window and OpenGL context, frame clock, deferred sprite and
// line batcher, texture pool, keyboard and mouse, and OpenAL sound with streamed Ogg music.
//
// (usage example, ownership and failure notes: see each half below)
#pragma once

#include <cstdint>

#include "engine/utils.h"

// ===== Window, drawing, textures and input =====================================================

// ===== Sound ===================================================================================
