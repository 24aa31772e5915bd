#pragma once
// Sizes shared by every screen of the widget kit.

inline constexpr int k_ui_control_height = 24;  // every control and label
inline constexpr int k_ui_field_width = 430;    // a labelled value row
inline constexpr int k_ui_input_width = 220;    // the input of a labelled row
