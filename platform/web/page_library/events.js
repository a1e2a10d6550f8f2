// The page's events for the program, and its wait: events queue up as numbers until the C++
// side takes them, and each one wakes the program if it is waiting.
mergeInto(LibraryManager.library, {
  $QuillmereEvents__deps: ['$QuillmerePage'],
  $QuillmereEvents: {
    Push: function(kind, value) {
      if (QuillmerePage.ended) {
        return;  // nobody will take it
      }
      QuillmerePage.events.push(kind, value);
      QuillmereEvents.Wake();
    },

    Wake: function() {
      var wakeUp = QuillmerePage.wakeUp;
      if (wakeUp !== null) {
        QuillmerePage.wakeUp = null;
        clearTimeout(QuillmerePage.wakeTimer);
        wakeUp();
      }
    },
  },

  // Takes the oldest page event: its kind (0 when none is left) and value through the pointers.
  quillmere_page_next_event__deps: ['$QuillmerePage'],
  quillmere_page_next_event: function(valuePointer) {
    var events = QuillmerePage.events;
    if (events.length === 0) {
      return 0;
    }
    var kind = events.shift();
    HEAP32[valuePointer >> 2] = events.shift();
    return kind;
  },

  // Sleeps until `timeoutMs` has passed (rounded up to whole milliseconds, as a timer given
  // a fraction wakes early; negative: no timeout) or a page event has arrived. A hidden page
  // sets no timer: the program draws nothing then, and the page's showing again wakes it.
  quillmere_page_wait__deps: ['$QuillmerePage', '$QuillmereEvents'],
  quillmere_page_wait: function(timeoutMs) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (QuillmerePage.events.length !== 0 || timeoutMs === 0) {
        wakeUp();
        return;
      }
      QuillmerePage.wakeUp = wakeUp;
      if (timeoutMs > 0 && document.visibilityState !== 'hidden') {
        QuillmerePage.wakeTimer = setTimeout(QuillmereEvents.Wake, Math.ceil(timeoutMs));
      }
    });
  },
});
