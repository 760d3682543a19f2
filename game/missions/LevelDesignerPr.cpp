#include "game/missions/LevelDesignerPr.h"
