// The program's four windows as one set: created in the order main,
// checklist, abbreviations, help (creating the main window loads the element
// table), and destroyed together at the end.
#pragma once

namespace pondera {

void CreateForms();
// Destroys the windows that exist and sets Form1 to Form4 back to null.
void DestroyForms();

}  // namespace pondera
