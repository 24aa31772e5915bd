#pragma once
// The application's look at start: the resource trees, the application font and the style sheet.
#include <QtCore/QString>

// Registers the resource trees and makes the resource font the application font at pixel size 15.
// Returns the font's family, empty when the font could not be loaded (the platform font stays).
QString load_application_font();

// Styles every widget, popup and dialog of the process with the compiled-in sheet.
void apply_application_style_sheet();
