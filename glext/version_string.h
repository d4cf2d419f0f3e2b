#pragma once

// Core OpenGL versions as the registry names them ("GL_VERSION_1_4") and as
// a context reports its own (GL_VERSION: "major.minor", perhaps followed by a
// release number and vendor text, as in "4.5 (Compatibility Profile) Mesa
// 22.3.6").

// True when `block` names a core version rather than an extension.
bool isVersionBlock(const char* block);

// True when a context reporting `version` provides the core version
// `versionBlock`. False when either is null or does not begin as described.
bool versionProvides(const char* version, const char* versionBlock);
