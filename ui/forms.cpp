/*
 * Creates the windows held by four global pointers and deletes them in reverse order.
 */
#include "ui/forms.h"

#include "ui/abbreviationswindow.h"
#include "ui/checklistwindow.h"
#include "ui/helpwindow.h"
#include "ui/mainwindow.h"

namespace pondera {

void CreateForms() {
  Form1 = new TForm1;
  Form2 = new TForm2;
  Form3 = new TForm3;
  Form4 = new TForm4;
}

void DestroyForms() {
  delete Form4;
  // With the pointer null, a repeated call deletes nothing twice.
  Form4 = nullptr;
  delete Form3;
  Form3 = nullptr;
  delete Form2;
  Form2 = nullptr;
  delete Form1;
  Form1 = nullptr;
}

}  // namespace pondera
