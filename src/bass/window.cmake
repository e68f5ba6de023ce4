# The input-line and CD-player routines act on the main window's controls.
target_link_libraries(bass PUBLIC Qt6::Widgets)
