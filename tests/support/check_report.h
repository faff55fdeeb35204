// The check programs' report (tools/check_report.h, which module_check shares) for the tests.
#pragma once

#include "tools/check_report.h"

namespace grizzlewick::testing {

using tools::check;
using tools::checks;
using tools::failures;
using tools::summary;

}  // namespace grizzlewick::testing
