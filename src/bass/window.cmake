# The input-line and CD-player routines act on widgets the window hands them (TBassControls).
target_link_libraries(bass PUBLIC Qt6::Widgets)
