/*
 * Ties WakeUpAll and CalmDownAll to googletest's whole-run setup and teardown.
 */
#include "support/WakeupEnvironment.h"

#include "Wakeup.h"

namespace TESTS {

void WAKEUP_ENVIRONMENT::SetUp() { WakeUpAll(); }

void WAKEUP_ENVIRONMENT::TearDown() { CalmDownAll(); }

} // namespace TESTS
