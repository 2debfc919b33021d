#pragma once

#include "core/cli/system.h"

// skorvik-cli's GET, in a module of its own (skorvik_cli_network): it stands on the HTTP
// component and so on Qt's event loop, which only a query needs. A run that reads the history,
// a saved page or its options loads neither, and starts as fast as a program that links only
// the C++ library and SQLite.
//
// A ladder site whose exchange Ctrl+C abandons once `wakeFd` (Interrupt::WakeFd) becomes
// readable; Get() then throws EAbort. Made once for the process.
extern "C" {
using OpenLadderSiteFunction = LadderSite* (*)(int wakeFd);
}
// What the module exports; the number follows any change of the interface above or of
// LadderSite.
#define SKORVIK_OPEN_LADDER_SITE "skorvik_open_ladder_site_1"
