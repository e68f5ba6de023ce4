# The CDDB client talks HTTP through Qt's network access manager.
target_link_libraries(cddb PUBLIC Qt6::Network)
