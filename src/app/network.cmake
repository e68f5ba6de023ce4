# A second start reaches the running program over a local socket.
find_package(Qt6 REQUIRED COMPONENTS Network)
target_link_libraries(app PUBLIC Qt6::Network)
