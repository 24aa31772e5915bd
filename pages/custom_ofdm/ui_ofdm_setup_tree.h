#pragma once
// The two setup trees of the custom OFDM page edit one custom OFDM configuration.
#include "gui/widgets/ui_cfg_setup_tree.h"

namespace dsq {
namespace custom_ofdm_mod {
class cfg_custom_ofdm_t;
}
} // namespace dsq

using ui_ofdm_setup_tree_t = ui_cfg_setup_tree_t<dsq::custom_ofdm_mod::cfg_custom_ofdm_t>;
