#include "cfg_custom_ofdm_common.h"
