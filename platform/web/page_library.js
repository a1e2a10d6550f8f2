// The page's side of the web backend (web_backend.cpp calls these): waiting on a timeout or an
// event, the canvas, the keyboard, the page losing and regaining the user's attention, the
// pointer and the message box. Nothing here knows Windows or DirectDraw; events are handed to
// the C++ side as numbers, which tells the shared layer of them.
var QuillmerePageLibrary = {
  $QuillmerePage: {
    // What the C++ side reads with quillmere_page_next_event (kinds as page.h numbers them).
    kKeyDown: 1,
    kKeyUp: 2,
    kAttention: 3,
    kEscape: 27,
    // How long the words on how to end it stay over the picture once it moves: 5 s of frames.
    kHintFrames: 250,
    events: [],
    wakeUp: null,      // the waiting program's resumption, while it waits
    wakeTimer: 0,
    attentive: false,  // the page is visible, has the focus and the visitor has let it move
    // False until the visitor presses Play, where the page waits for that: the visitor's device
    // asks for reduced motion ('motion'), or the page is embedded in another ('embedded').
    started: true,
    waitsFor: '',
    // Shown in a frame of another page (a blog, a gallery): the picture goes on while the
    // focus is elsewhere on that page, and Tab moves on out of the frame, as an embedded
    // player's does.
    embedded: false,
    dialogOpen: false,
    canvas: null,
    context: null,
    opened: false,     // the screen has been shown once: the page's own "Loading" words are gone
    image: null,       // ImageData over the program's RGBA page, made when the screen opens
    frames: 0,
    framesAtAttention: 0,  // data-frames when the page last came to the visitor's attention
    attentionSince: 0,     // and the time it did, on the clock of events' time stamps
    pressEnds: false,      // the pointer went down on the moving picture: its click ends it
    hintUntil: 250,        // the frame after which the words on how to end it go (kHintFrames)
    endWords: '',
    listening: false,
    ended: false,
    pointerShown: false,  // as on a desktop, the pointer is hidden over the screen until shown

    Canvas: function() {
      if (QuillmerePage.canvas === null) {
        QuillmerePage.canvas = document.getElementById('screen');
      }
      return QuillmerePage.canvas;
    },

    // Whether the visitor can see the page, it takes the keys (or is embedded) and it may move.
    Attentive: function() {
      return QuillmerePage.started && document.visibilityState === 'visible' &&
             (QuillmerePage.embedded || document.hasFocus());
    },

    // The visitor has pressed Play, or clicked the embedded page.
    Start: function() {
      if (!QuillmerePage.started) {
        QuillmerePage.started = true;
        QuillmerePage.AttentionChanged();
      }
    },

    Push: function(kind, value) {
      if (QuillmerePage.ended) {
        return;  // nobody will take it
      }
      QuillmerePage.events.push(kind, value);
      QuillmerePage.Wake();
    },

    Wake: function() {
      var wakeUp = QuillmerePage.wakeUp;
      if (wakeUp !== null) {
        QuillmerePage.wakeUp = null;
        clearTimeout(QuillmerePage.wakeTimer);
        wakeUp();
      }
    },

    AttentionChanged: function() {
      var now = QuillmerePage.Attentive();
      if (now !== QuillmerePage.attentive) {
        QuillmerePage.attentive = now;
        if (now) {
          QuillmerePage.attentionSince = performance.now();
          QuillmerePage.framesAtAttention = QuillmerePage.frames;
          QuillmerePage.hintUntil = QuillmerePage.frames + QuillmerePage.kHintFrames;
        }
        QuillmerePage.Push(QuillmerePage.kAttention, now ? 1 : 0);
      }
      QuillmerePage.ShowWords();
    },

    // The words and controls for where the program is: how to start it, how it ends, that it
    // has ended. Before the screen opens the page's own "Loading" stays, or why it cannot start.
    ShowWords: function() {
      if (QuillmereFailed ||
          !QuillmerePage.opened && !QuillmerePage.ended && !QuillmerePage.dialogOpen) {
        return;
      }
      var words = '';
      var centred = true;
      var play = document.getElementById('play');
      var again = document.getElementById('run-again');
      if (QuillmerePage.ended) {
        words = QuillmerePage.endWords;
      } else if (QuillmerePage.dialogOpen) {
        words = '';
      } else if (!QuillmerePage.started && QuillmerePage.waitsFor === 'motion') {
        words = 'Your device asks for less motion, so Quillmere waits until you press Play ' +
                '(Esc ends it without starting). Once it moves, press Esc, or tap the picture, ' +
                'to end.';
      } else if (!QuillmerePage.started) {
        words = 'Press Play, or click, to start Quillmere (Esc ends it without starting). ' +
                'Once it moves, press Esc, or tap the picture, to end; Tab moves on past it.';
      } else if (!QuillmerePage.attentive) {
        if (document.visibilityState === 'visible') {
          words = QuillmerePage.frames === 0 ? 'Click or press a key to start.'
                                             : 'Paused. Click or press a key to go on.';
        }
      } else if (QuillmerePage.frames !== 0 && QuillmerePage.frames < QuillmerePage.hintUntil) {
        words = QuillmerePage.embedded ? 'Press Esc, or tap the picture, to end; Tab moves on past it.'
                                       : 'Press Esc, or tap the picture, to end.';
        centred = false;
      }
      QuillmereTell(words);
      document.getElementById('panel').className = centred ? 'centre' : '';
      var playHidden = QuillmerePage.started || QuillmerePage.ended;
      if (play.hidden !== playHidden) {
        play.hidden = playHidden;
        // An embedded page takes no focus from the page around it: Tab comes to Play.
        if (!playHidden && !QuillmerePage.embedded) {
          play.focus();
        }
      }
      if (again.hidden === QuillmerePage.ended) {
        again.hidden = !QuillmerePage.ended;
        if (QuillmerePage.ended) {
          again.focus();
        }
      }
    },

    // The largest whole number of device pixels a page pixel that fits the visible viewport,
    // centred on the black page on whole device pixels, so that every column and row of the
    // picture is as wide as every other. A viewport smaller than the picture shrinks it to fit.
    Layout: function() {
      var canvas = QuillmerePage.Canvas();
      if (canvas === null) {
        return;
      }
      var view = window.visualViewport;
      var perCss = (window.devicePixelRatio || 1) * (view ? view.scale : 1);
      var cssWidth = view ? view.width : window.innerWidth;
      var cssHeight = view ? view.height : window.innerHeight;
      // A hair's tolerance: the viewport in device pixels is whole, its CSS size may not be.
      var width = Math.floor(cssWidth * perCss + 0.01);
      var height = Math.floor(cssHeight * perCss + 0.01);
      var fit = Math.min(width / canvas.width, height / canvas.height);
      var scale = fit >= 1 ? Math.floor(fit) : fit;
      var shownWidth = Math.floor(canvas.width * scale);
      var shownHeight = Math.floor(canvas.height * scale);
      var left = Math.floor((width - shownWidth) / 2) / perCss + (view ? view.offsetLeft : 0);
      var top = Math.floor((height - shownHeight) / 2) / perCss + (view ? view.offsetTop : 0);
      canvas.style.width = shownWidth / perCss + 'px';
      canvas.style.height = shownHeight / perCss + 'px';
      canvas.style.left = left + 'px';
      canvas.style.top = top + 'px';
    },

    // Lays the picture out again when the device pixel ratio changes without a resize (browser
    // zoom does resize; a window moved to another monitor may not).
    WatchPixelRatio: function() {
      if (typeof window.matchMedia !== 'function') {
        return;
      }
      var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      var changed = function() {
        query.removeEventListener('change', changed);
        QuillmerePage.Layout();
        QuillmerePage.WatchPixelRatio();
      };
      query.addEventListener('change', changed);
    },

    // Keys go to the program, Tab included, which stays on the page rather than moving the
    // focus to the browser's toolbar and stopping the picture; Esc ends it. Embedded, Tab also
    // moves on to the page around it, as from any other part of that page.
    Key: function(event) {
      if (QuillmerePage.dialogOpen || QuillmerePage.ended) {
        return;
      }
      if (event.key === 'Tab' && !QuillmerePage.embedded) {
        event.preventDefault();
      }
      QuillmerePage.Push(event.type === 'keydown' ? QuillmerePage.kKeyDown : QuillmerePage.kKeyUp,
                         (event.keyCode & 0xFF) | (event.repeat ? 0x100 : 0));
    },

    // A tap (or click) on the moving picture ends it, as Esc does; one on the black around it
    // does not. One that gives the page the focus only starts it: it was pressed before the
    // page had the focus (the focus may come before the press is handed to the page), or no
    // frame has been shown since. An embedded page waiting for Play starts at a press anywhere.
    Press: function(event) {
      QuillmerePage.pressEnds = QuillmerePage.attentive && !QuillmerePage.dialogOpen &&
                                event.timeStamp > QuillmerePage.attentionSince &&
                                QuillmerePage.frames !== QuillmerePage.framesAtAttention &&
                                event.target === QuillmerePage.Canvas();
      if (QuillmerePage.waitsFor === 'embedded' && !QuillmerePage.dialogOpen &&
          !QuillmerePage.ended) {
        QuillmerePage.Start();
      }
    },
    Tap: function() {
      if (!QuillmerePage.pressEnds || QuillmerePage.ended) {
        return;
      }
      QuillmerePage.pressEnds = false;
      QuillmerePage.Push(QuillmerePage.kKeyDown, QuillmerePage.kEscape);
      QuillmerePage.Push(QuillmerePage.kKeyUp, QuillmerePage.kEscape);
    },

    Listen: function() {
      if (QuillmerePage.listening) {
        return;
      }
      QuillmerePage.listening = true;
      var play = document.getElementById('play');
      var again = document.getElementById('run-again');
      // Reduced motion starts on the still black screen, until the visitor presses Play; "Run
      // again" is a Play of its own.
      var asked = false;
      try {
        asked = sessionStorage.getItem('quillmere-run-again') !== null;
        sessionStorage.removeItem('quillmere-run-again');
      } catch (noStorage) {
      }
      var stillWanted = typeof window.matchMedia === 'function' &&
                        window.matchMedia('(prefers-reduced-motion: reduce)').matches;
      try {
        QuillmerePage.embedded = window.self !== window.top;
      } catch (crossOrigin) {
        QuillmerePage.embedded = true;
      }
      QuillmerePage.waitsFor = asked ? '' : stillWanted ? 'motion'
                                          : QuillmerePage.embedded ? 'embedded' : '';
      QuillmerePage.started = QuillmerePage.waitsFor === '';
      play.addEventListener('click', QuillmerePage.Start);
      // Running again is loading the page again: the program starts afresh from frame 1.
      again.addEventListener('click', function() {
        try {
          sessionStorage.setItem('quillmere-run-again', '1');
        } catch (noStorage) {
        }
        location.reload();
      });
      QuillmerePage.attentive = QuillmerePage.Attentive();
      window.addEventListener('keydown', QuillmerePage.Key);
      window.addEventListener('keyup', QuillmerePage.Key);
      document.addEventListener('pointerdown', QuillmerePage.Press, true);
      document.addEventListener('click', QuillmerePage.Tap);
      document.addEventListener('visibilitychange', function() {
        QuillmerePage.AttentionChanged();
        QuillmerePage.Wake();  // a wait without a timer while hidden takes up its timer again
      });
      window.addEventListener('blur', QuillmerePage.AttentionChanged);
      window.addEventListener('focus', QuillmerePage.AttentionChanged);
      window.addEventListener('resize', QuillmerePage.Layout);
      if (window.visualViewport) {
        window.visualViewport.addEventListener('resize', QuillmerePage.Layout);
        window.visualViewport.addEventListener('scroll', QuillmerePage.Layout);
      }
      QuillmerePage.WatchPixelRatio();
    },
  },

  // Starts the page's listeners; returns 1 while the page is visible and focused.
  quillmere_page_start__deps: ['$QuillmerePage'],
  quillmere_page_start: function() {
    QuillmerePage.Listen();
    return QuillmerePage.attentive ? 1 : 0;
  },

  quillmere_page_attentive__deps: ['$QuillmerePage'],
  quillmere_page_attentive: function() {
    return QuillmerePage.Attentive() ? 1 : 0;
  },

  // The viewport's size in CSS pixels; 0 when the page has no canvas to show the screen in.
  quillmere_page_viewport_width__deps: ['$QuillmerePage'],
  quillmere_page_viewport_width: function() {
    return QuillmerePage.Canvas() !== null ? window.innerWidth : 0;
  },
  quillmere_page_viewport_height__deps: ['$QuillmerePage'],
  quillmere_page_viewport_height: function() {
    return QuillmerePage.Canvas() !== null ? window.innerHeight : 0;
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
  quillmere_page_wait__deps: ['$QuillmerePage'],
  quillmere_page_wait: function(timeoutMs) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (QuillmerePage.events.length !== 0 || timeoutMs === 0) {
        wakeUp();
        return;
      }
      QuillmerePage.wakeUp = wakeUp;
      if (timeoutMs > 0 && document.visibilityState !== 'hidden') {
        QuillmerePage.wakeTimer = setTimeout(QuillmerePage.Wake, Math.ceil(timeoutMs));
      }
    });
  },

  // Shows the black canvas for the screen's `rgbaPointer` page of width x height pixels.
  // 0 when the page has no canvas or no 2D drawing.
  quillmere_page_open_screen__deps: ['$QuillmerePage'],
  quillmere_page_open_screen: function(rgbaPointer, width, height) {
    var canvas = QuillmerePage.Canvas();
    if (canvas === null) {
      console.error('Quillmere: the page has no <canvas id="screen">');
      return 0;
    }
    canvas.width = width;
    canvas.height = height;
    var context = canvas.getContext('2d', {alpha: false});
    if (context === null) {
      console.error('Quillmere: the canvas gives no 2D drawing');
      return 0;
    }
    QuillmerePage.context = context;
    QuillmerePage.image =
        new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgbaPointer, width * height * 4),
                      width, height);
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
    canvas.style.cursor = QuillmerePage.pointerShown ? '' : 'none';
    // Laid out while still hidden, so that it is never seen at any other size.
    QuillmerePage.Layout();
    canvas.hidden = false;
    QuillmerePage.opened = true;
    QuillmereLoadingDone();
    QuillmerePage.ShowWords();
    return 1;
  },

  quillmere_page_close_screen__deps: ['$QuillmerePage'],
  quillmere_page_close_screen: function() {
    if (QuillmerePage.context !== null) {
      QuillmerePage.context.fillRect(0, 0, QuillmerePage.canvas.width, QuillmerePage.canvas.height);
    }
    QuillmerePage.context = null;
    QuillmerePage.image = null;
  },

  // Draws the RGBA page onto the canvas; `flipped`: it is a new frame, counted in data-frames.
  quillmere_page_draw__deps: ['$QuillmerePage'],
  quillmere_page_draw: function(flipped) {
    if (QuillmerePage.context === null) {
      return;
    }
    QuillmerePage.context.putImageData(QuillmerePage.image, 0, 0);
    if (flipped) {
      QuillmerePage.frames++;
      QuillmerePage.canvas.dataset.frames = QuillmerePage.frames;
      // The words change with the first frame and when the ones on how to end it have stayed
      // long enough; counted in frames, so that they need no timer of their own.
      if (QuillmerePage.frames === QuillmerePage.framesAtAttention + 1 ||
          QuillmerePage.frames === QuillmerePage.hintUntil) {
        QuillmerePage.ShowWords();
      }
    }
  },

  quillmere_page_show_pointer__deps: ['$QuillmerePage'],
  quillmere_page_show_pointer: function(shown) {
    QuillmerePage.pointerShown = shown !== 0;
    var canvas = QuillmerePage.Canvas();
    if (canvas !== null) {
      canvas.style.cursor = shown ? '' : 'none';
    }
  },

  // A dialog in the page (role alertdialog) with the caption, the text and an OK button, which
  // keeps the focus while it is up; returns once Enter (or Esc) or a click has closed it.
  quillmere_page_message_box__deps: ['$QuillmerePage'],
  quillmere_page_message_box: function(textPointer, captionPointer) {
    var text = UTF8ToString(textPointer);
    var caption = UTF8ToString(captionPointer);
    // This function runs twice, as it sleeps and as it wakes; only the first gets here.
    return Asyncify.handleSleep(function(wakeUp) {
      console.error(caption + ': ' + text);
      var dialog = document.createElement('div');
      dialog.className = 'message-box';
      dialog.setAttribute('role', 'alertdialog');
      dialog.setAttribute('aria-modal', 'true');
      var heading = document.createElement('h2');
      heading.id = 'message-box-caption';
      heading.textContent = caption;
      var body = document.createElement('p');
      body.id = 'message-box-text';
      body.textContent = text;
      var ok = document.createElement('button');
      ok.type = 'button';
      ok.textContent = 'OK';
      dialog.setAttribute('aria-labelledby', heading.id);
      dialog.setAttribute('aria-describedby', body.id);
      dialog.append(heading, body, ok);
      var closed = false;
      var close = function(event) {
        if (event.type === 'keydown' && event.key === 'Tab') {
          event.preventDefault();  // OK is the dialog's one control: the focus stays on it
          ok.focus();
          return;
        }
        if (event.type === 'keydown' && event.key !== 'Enter' && event.key !== 'Escape') {
          return;
        }
        event.preventDefault();
        if (closed) {
          return;
        }
        closed = true;
        window.removeEventListener('keydown', close, true);
        dialog.remove();
        QuillmerePage.dialogOpen = false;
        wakeUp();
      };
      ok.addEventListener('click', close);
      window.addEventListener('keydown', close, true);
      QuillmerePage.dialogOpen = true;
      QuillmerePage.ShowWords();
      document.body.append(dialog);
      ok.focus();
    });
  },

  // The program has ended with `code`: the canvas carries it as data-exit, and the page says so
  // with the pointer back and a way to run it again in place of the picture.
  quillmere_page_program_ended__deps: ['$QuillmerePage'],
  quillmere_page_program_ended: function(code) {
    QuillmerePage.ended = true;
    QuillmerePage.events.length = 0;
    var canvas = QuillmerePage.Canvas();
    if (canvas !== null) {
      canvas.dataset.exit = code;
      canvas.hidden = true;
    }
    QuillmerePage.endWords =
        'Quillmere has ended' + (code === 0 ? '.' : ' (exit code ' + code + ').');
    QuillmerePage.ShowWords();
  },
};

mergeInto(LibraryManager.library, QuillmerePageLibrary);
