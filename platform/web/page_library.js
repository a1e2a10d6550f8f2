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
    events: [],
    wakeUp: null,      // the waiting program's resumption, while it waits
    wakeTimer: 0,
    attentive: false,  // the page is visible and has the focus
    dialogOpen: false,
    canvas: null,
    context: null,
    image: null,       // ImageData over the program's RGBA page, made when the screen opens
    frames: 0,
    listening: false,
    ended: false,
    pointerShown: false,  // as on a desktop, the pointer is hidden over the screen until shown

    Canvas: function() {
      if (QuillmerePage.canvas === null) {
        QuillmerePage.canvas = document.getElementById('screen');
      }
      return QuillmerePage.canvas;
    },

    // Whether the user can see the page and it takes the keys.
    Attentive: function() {
      return document.visibilityState === 'visible' && document.hasFocus();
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
        QuillmerePage.Push(QuillmerePage.kAttention, now ? 1 : 0);
      }
    },

    // The largest whole-number scale at which the picture fits the viewport, centred on the
    // black page; a viewport smaller than the picture shrinks it to fit.
    Layout: function() {
      var canvas = QuillmerePage.Canvas();
      if (canvas === null) {
        return;
      }
      var width = window.innerWidth;
      var height = window.innerHeight;
      var fit = Math.min(width / canvas.width, height / canvas.height);
      var scale = fit >= 1 ? Math.floor(fit) : fit;
      var shownWidth = canvas.width * scale;
      var shownHeight = canvas.height * scale;
      canvas.style.width = shownWidth + 'px';
      canvas.style.height = shownHeight + 'px';
      canvas.style.left = Math.floor((width - shownWidth) / 2) + 'px';
      canvas.style.top = Math.floor((height - shownHeight) / 2) + 'px';
    },

    Listen: function() {
      if (QuillmerePage.listening) {
        return;
      }
      QuillmerePage.listening = true;
      QuillmerePage.attentive = QuillmerePage.Attentive();
      var key = function(event) {
        if (QuillmerePage.dialogOpen) {
          return;
        }
        QuillmerePage.Push(event.type === 'keydown' ? QuillmerePage.kKeyDown : QuillmerePage.kKeyUp,
                           (event.keyCode & 0xFF) | (event.repeat ? 0x100 : 0));
      };
      window.addEventListener('keydown', key);
      window.addEventListener('keyup', key);
      document.addEventListener('visibilitychange', QuillmerePage.AttentionChanged);
      window.addEventListener('blur', QuillmerePage.AttentionChanged);
      window.addEventListener('focus', QuillmerePage.AttentionChanged);
      window.addEventListener('resize', QuillmerePage.Layout);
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
  // a fraction wakes early; negative: no timeout) or a page event has arrived.
  quillmere_page_wait__deps: ['$QuillmerePage'],
  quillmere_page_wait: function(timeoutMs) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (QuillmerePage.events.length !== 0 || timeoutMs === 0) {
        wakeUp();
        return;
      }
      QuillmerePage.wakeUp = wakeUp;
      if (timeoutMs > 0) {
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
    canvas.hidden = false;
    QuillmerePage.Layout();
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

  // A dialog in the page (role alertdialog) with the caption, the text and an OK button;
  // returns once Enter (or Esc) or a click has closed it.
  quillmere_page_message_box__deps: ['$QuillmerePage'],
  quillmere_page_message_box: function(textPointer, captionPointer) {
    var text = UTF8ToString(textPointer);
    var caption = UTF8ToString(captionPointer);
    console.error(caption + ': ' + text);
    return Asyncify.handleSleep(function(wakeUp) {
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
      document.body.append(dialog);
      ok.focus();
    });
  },

  // The program has ended with `code`: the canvas carries it as data-exit, the page says so.
  quillmere_page_program_ended__deps: ['$QuillmerePage'],
  quillmere_page_program_ended: function(code) {
    QuillmerePage.ended = true;
    QuillmerePage.events.length = 0;
    var canvas = QuillmerePage.Canvas();
    if (canvas !== null) {
      canvas.dataset.exit = code;
    }
    var status = document.getElementById('status');
    if (status !== null) {
      status.textContent = 'Quillmere has ended' + (code === 0 ? '.' : ' (exit code ' + code + ').');
      status.hidden = false;
    }
  },
};

mergeInto(LibraryManager.library, QuillmerePageLibrary);
