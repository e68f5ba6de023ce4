# The desktop's name for the program, so the window is matched with its menu entry and icon.
target_compile_definitions(app PRIVATE ROVA_APP_ID="${ROVA_APP_ID}")
