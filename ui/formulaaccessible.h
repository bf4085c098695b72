// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told of the formula: the strip is static text
// named "Formula" whose text is the formula as read, with the caret and the
// selection of the hidden formula field; the field itself is editable text
// that a screen reader, a magnifier or a braille display finds where the
// formula is seen, on the strip, character by character.
#pragma once

class QLineEdit;

namespace pondera {

class FormulaStrip;

// Once for the program: the strip's interface, and that of every field a
// strip follows, come from here.
void InstallFormulaAccessibility();

// Makes `field` the field shown on `strip`, for the interface above. Called
// before anything asks for the field's interface.
void ShowFieldOnStrip(QLineEdit& field, FormulaStrip& strip);

}  // namespace pondera
