// Braidwell, the desktop program: joins one-language VobSub pairs into one pair.
#include <QApplication>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/BraidwellForm.h"

int main(int argc, char* argv[]) {
  // The arguments byte for byte, taken before Qt removes the options it knows.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  QApplication application(argc, argv);
  braidwell::ui::SetApplicationIdentity(application);
  braidwell::ui::TFormMain form_main(std::move(arguments));
  form_main.show();
  return QApplication::exec();
}
