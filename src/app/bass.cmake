# The window hands its controls to the BASS routines and binds the CD player to them.
target_link_libraries(app PUBLIC bass)
