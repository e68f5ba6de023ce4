# The window owns the pipeline's sinks and sources and the CDDB client.
target_link_libraries(app PUBLIC audio cddb)
