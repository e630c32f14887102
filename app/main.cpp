// coolfix: the game in a window, or headless from a driver script (the test bed and the bot).
#include <iostream>
#include <string>

#include "analytics/report/funnel_report.h"
#include "app/command_line.h"
#include "app/wiring.h"
#include "platform/drawing.h"
#include "platform/driver/command.h"
#include "platform/headless/headless_app.h"
#include "platform/headless/soak.h"
#include "platform/options.h"

// The modes are tested in a fixed order and the first match returns its own result as the exit
// code: a report directory wins over soak rounds, soak rounds over headless, and the window is
// what remains.
int main(int argc, char** argv) {
  platform::Options o;
  std::string error;
  if (!app::parseCommandLine(argc, argv, o, error)) {
    std::cerr << "coolfix: " << error << '\n' << app::USAGE;
    return driver::EXIT_USAGE;
  }
  if (!o.reportDir.empty()) return analytics::writeFunnelReport(o.dataDir, o.reportDir);
  if (o.soakRounds) return headless::runSoak(o, app::game(), o.soakRounds);
  if (o.headless) return headless::runHeadless(o, app::game());
  // Looked up only now, so the modes above run even where no drawing is available.
  const platform::Drawing* d = platform::drawing(error);
  if (!d) {
    std::cerr << "coolfix: " << error << '\n';
    return driver::EXIT_CONTENT;
  }
  return d->runWindow(o, app::game());
}
