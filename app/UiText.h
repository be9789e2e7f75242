#pragma once

// The dialogs take their texts through the helper of the lowest Qt layer.
#include "plotview/UiText.h"
