/// @defgroup zel_services zel_services
/// @ingroup zel
/// @brief The façade's text, GUI and file services in one include: bitmap fonts
/// (zel_font.h), the immediate-mode GUI (zel_gui.h) and files (zel_files.h). Each header can also
/// be included alone; zel.h includes them all.
/// @{
#pragma once

#include <zel/zel_files.h>
#include <zel/zel_font.h>
#include <zel/zel_gui.h>
/// @}
