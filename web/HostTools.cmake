# The tools a cross build runs while it builds (the cell font generator) are
# built for this machine by the project's own native build, in host/.
include(ExternalProject)
set(PLAKARTO_HOST_DIR ${CMAKE_BINARY_DIR}/host)
ExternalProject_Add(plakarto-host-tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${PLAKARTO_HOST_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPLAKARTO_GUI=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${PLAKARTO_HOST_DIR} --target plakarto-fontgen
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${PLAKARTO_HOST_DIR}/core/plakarto-fontgen
)
add_executable(plakarto-fontgen IMPORTED)
set_target_properties(plakarto-fontgen PROPERTIES IMPORTED_LOCATION ${PLAKARTO_HOST_DIR}/core/plakarto-fontgen)
add_dependencies(plakarto-fontgen plakarto-host-tools)
