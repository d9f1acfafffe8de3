#pragma once
// A lower layer that reaches up: the layer check must refuse this tree.
#include "gameplay/High.h"
