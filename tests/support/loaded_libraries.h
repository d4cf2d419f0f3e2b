#pragma once

// Marks every library the process has loaded to stay loaded until it ends.
// Mesa unloads its driver when the last display using it closes; the leak
// check at exit can then name none of the driver's allocations, so no
// suppression can hold them. Nothing new is loaded.
void keepLoadedLibraries();
