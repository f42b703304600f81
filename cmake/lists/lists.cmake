list(APPEND APP_SOURCES
  Classes/Database.cpp
  Classes/EnterTitleTableView.cpp
  Classes/OptionList.cpp
  Classes/OptionTitle.cpp
  Classes/ThemeCell.cpp
)

# tools/render_preview: the home view of a theme rendered headless, for the
# theme preview pictures (assets/build.sh uses it).
add_executable(render_preview tools/render_preview.cpp)
target_link_libraries(render_preview PRIVATE app kite_headless)
