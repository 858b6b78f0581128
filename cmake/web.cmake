# The WebAssembly build (MORV_PLATFORM=web, configured with the Emscripten toolchain): the converter
# as convertmorv.js with convertmorv.wasm, run by the page's worker and by Node. The stop path unwinds,
# so exceptions are on in every object and at link time.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "MORV_PLATFORM=web needs the Emscripten toolchain (make web)")
endif()
foreach(target morv_core morv_json morv_textdb morv_design morv_events morv_levels morv_driver convertmorv)
  target_compile_options(${target} PRIVATE -fexceptions)
endforeach()
target_link_options(convertmorv PRIVATE
  -fexceptions
  -sENVIRONMENT=web,worker,node
  -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=4GB
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=FS,callMain
  -lnodefs.js
  --pre-js ${PROJECT_SOURCE_DIR}/web/pre.js)
set_property(TARGET convertmorv APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/pre.js)
