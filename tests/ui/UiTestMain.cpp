// Runs the window tests inside one application object, on the offscreen
// platform unless the environment names another.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/Application.h"

int main(int argc, char* argv[]) {
  // Test discovery runs this program outside the test environment too.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  braidwell::ui::SetApplicationIdentity(application);
  return RUN_ALL_TESTS();
}
