#pragma once
#include "engine/core/Low.h"
