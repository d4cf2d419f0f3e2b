#include "app/scene.h"

bool setupScene() { return true; }

void drawScene() {}
