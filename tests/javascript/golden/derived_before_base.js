class Animal {
    constructor(n) {
        this.name = null;
        this.name = n;
    }

    speak() {
        return this.name;
    }
}
class Dog extends Animal {
    speak() {
        return (this.name + " barks");
    }
}
class Puppy extends Dog {
    speak() {
        return (this.name + " yips");
    }
}
function describe(a) {
    return a.speak();
}
console.log(describe(new Puppy("rex")));