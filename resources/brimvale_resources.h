#pragma once
// The compiled-in resource trees: the theme tree (style sheet, font, images) and the translation
// tree. Both live in a static library, so they are registered explicitly before any resource
// path is opened.

// Registers both trees once; later calls do nothing.
void init_brimvale_resources();

// Resource paths that code outside the style sheet opens.
inline constexpr const char* k_style_sheet_resource = ":/qss/windows_ui.qss";
inline constexpr const char* k_style_sheet_url = "file:///:/qss/windows_ui.qss";
inline constexpr const char* k_application_font_resource = ":/font/InstrumentSans-Medium.ttf";
