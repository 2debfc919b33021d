#pragma once

// The label moved to the Qt platform folder; this keeps older includes building.
#include "platform/qt/label.h"
