// The dialog templates' units in pixels. The templates' font made a unit 1.5 pixels wide and
// 1.625 high; the forms here take 1.75 and 2, so that the desktop's fonts, wider and taller than
// that font, fit the places the templates give.
#pragma once

constexpr int DluX(int units) { return units * 7 / 4; }
constexpr int DluY(int units) { return units * 2; }
