// Launch parameters: the process's argument vector, kept as given.
#include <cstring>

#include <quarn/utils.h>
#include "utils/log_internal.h"

namespace quarn {

namespace {
struct ParamsState {
  uint32_t largc = 0;                  // including the program name
  const char* const* largv = nullptr;  // not copied
};
ParamsState g_params;
}  // namespace

void params_init(uint32_t argc, const char* const* argv) {
  g_params.largc = argc;
  g_params.largv = argv;
}

uint32_t params_count() { return g_params.largc == 0 ? 0 : g_params.largc - 1; }

const char* params_get(uint32_t index) {
  // Past the vector there is no text to hand out; an empty one reads safely.
  if (index >= params_count()) {
    utils_internal::_misuse("params_get", "index %u out of range (%u parameters)", index,
                            params_count());
    return "";
  }
  return g_params.largv[index + 1];
}

int32_t params_find(const char* name) {
  if (!name) {
    utils_internal::_misuse("params_find", "null name");
    return -1;
  }
  for (uint32_t i = 1; i < g_params.largc; ++i) {
    if (std::strcmp(g_params.largv[i], name) == 0) return static_cast<int32_t>(i - 1);
  }
  return -1;
}

}  // namespace quarn
