class Empty {
    
}
class Point {
    constructor() {
        this.x = 0;
        this.y = null;
    }
}
class Shape {
    constructor(name, sides) {
        this.name = "shape";
        this.sides = null;
        if (arguments.length === 0) return;
        this.name = name;
        this.sides = sides;
    }

    describe() {
        return (((String(this.name) + " with ") + String(this.sides)) + " sides");
    }
}
class Polygon extends Shape {
    constructor(...__tavro_args) {
        super(...__tavro_args);
        this.closed = true;
    }
}
class Square extends Polygon {
    constructor(...__tavro_args) {
        super(...__tavro_args);
        this.side = 1.0;
    }

    area() {
        return (this.side * this.side);
    }
}
class Circle extends Shape {
    constructor(radius) {
        super();
        this.radius = null;
        this.radius = radius;
        this.name = "circle";
    }

    main() {
        return ((3.0 * this.radius) * this.radius);
    }
}
class Tagged extends Point {
    constructor() {
        super();
        this.tag = "t";
    }
}
class Quiet {
    constructor(volume) {
    }
}
function main() {
    let e = new Empty();
    let p = new Point();
    console.log(p.x);
    let sq = new Square("square", 4);
    console.log(sq.describe());
    console.log(sq.area());
    console.log(sq.closed);
    let c = new Circle(2.0);
    console.log(c.describe());
    console.log(c.main());
    console.log(new Tagged().tag);
    let q = new Quiet(3);
}

if (typeof main === "function") {
    main();
}