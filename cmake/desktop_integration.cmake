# What a Linux desktop needs to offer the program in its menus and software
# centres and to tie its window to them: a desktop entry, the icon and
# AppStream metadata, each named by the one application ID (install_rules.cmake
# installs them). The program's X11 window class is the same ID
# (app/desktop_x11.cpp), which is what the entry's StartupWMClass names.

set(WIRE_ORBIT_APP_ID org.example.wire_orbit)
# The PNG sizes of the icon in packaging/icons, rendered from its SVG.
set(WIRE_ORBIT_ICON_SIZES 16 24 32 48 64 128 256)

set(desktop ${PROJECT_BINARY_DIR}/desktop)
set(WIRE_ORBIT_DESKTOP_ENTRY ${desktop}/${WIRE_ORBIT_APP_ID}.desktop)
set(WIRE_ORBIT_METAINFO ${desktop}/${WIRE_ORBIT_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/desktop/wire-orbit.desktop.in ${WIRE_ORBIT_DESKTOP_ENTRY} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/desktop/wire-orbit.metainfo.xml.in ${WIRE_ORBIT_METAINFO} @ONLY)
