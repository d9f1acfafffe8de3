#pragma once
// A lower engine module that reaches up: the layer check must refuse this tree.
#include "engine/render/High.h"
