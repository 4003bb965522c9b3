# The layer's core links no toolkit: a backend is chosen by each program and
# test (zorkel_use_backend). Two checks keep it so:
#  - at configuration, none of the core's link dependencies, followed through
#    every target, is a toolkit or display library;
#  - after each build of the core, none of the symbols it leaves to others
#    is FLTK's or Xlib's (a toolkit header included by mistake shows there).
function(zorkel_refuse_toolkit_links target)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libraries ${current} ${property})
      if(NOT libraries)
        continue()
      endif()
      foreach(library IN LISTS libraries)
        if(library MATCHES "fltk|X11|gtk|gdk|Xft")
          message(FATAL_ERROR
            "${target} must link no toolkit, but ${current} links ${library}")
        endif()
        if(TARGET ${library})
          list(APPEND pending ${library})
        endif()
      endforeach()
    endforeach()
  endwhile()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND sh -c "! nm -u \"$1\" | grep -E ' (_ZN2Fl|_Z[^ ]*Fl_|Fl_|fl_|X[A-Z][A-Za-z]+$)' || { echo \"$1 uses a toolkit (above)\" >&2; exit 1; }"
            nm-check $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
