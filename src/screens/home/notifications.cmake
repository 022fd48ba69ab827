# The notifications card of the Learn tab and its rows.
target_sources(MivoApplication PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/notification_row.cpp
    ${CMAKE_CURRENT_LIST_DIR}/notifications_panel.cpp
)
